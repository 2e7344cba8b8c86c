/*
 * Builds repeatable task data of a chosen size: fixed texts are combined with computed dates into
 * entries, and the entries into the bytes of a data file. The same count gives the same bytes.
 */
#include "support/SampleTasks.h"

#include "rtl/SysUtils.h"

const std::vector<std::string>& SampleTaskTexts() {
    // Letters outside ASCII are single Windows-1252 bytes, not UTF-8. One text has an equals sign
    // of its own, besides the one that ends an entry's date.
    static const std::vector<std::string> Texts{"Kokous 14:00",
                                                "Soita pankkiin",
                                                "Hammasl\xE4\xE4k\xE4ri klo 9.15",
                                                "Laskut: s\xE4hk\xF6, vesi = 120 e",
                                                "Syntym\xE4p\xE4iv\xE4 - muista kortti",
                                                "Auton katsastus"};
    return Texts;
}

std::vector<std::string> SampleTaskEntries(int Count) {
    const std::vector<std::string>& Texts = SampleTaskTexts();
    std::vector<std::string> Result;
    // A negative count cast to size_t would be huge and make reserve throw.
    Result.reserve(static_cast<size_t>(Count > 0 ? Count : 0));
    const TDateTime First = EncodeDate(2024, 1, 1);
    for (int I = 0; I < Count; ++I) {
        const std::string Text = Texts[static_cast<size_t>(I) % Texts.size()] + " #" + std::to_string(I);
        // Entries 0, 8, 16 and so on get "0" for a date. The others step 37 days within the 1096
        // days of 2024 to 2026: entry 1 falls on 7.2.2024, entry 30 on day 1110 % 1096 = 14, which
        // is 15.1.2024.
        Result.push_back((I % 8 == 0 ? std::string("0") : DateToStr(First + (I * 37) % 1096)) + "=" + Text);
    }
    return Result;
}

std::string SampleDataFile(int Count, const std::string& Head) {
    std::string Bytes = Head + "[ToDo]\r\n";
    for (const std::string& Entry : SampleTaskEntries(Count)) Bytes += Entry + "\r\n";
    return Bytes + "\r\n";
}
