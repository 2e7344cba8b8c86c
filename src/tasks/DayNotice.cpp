// DayNotice (core): today's tasks as a notification's text, and the settings that keep it to one a day.
#include "tasks/DayNotice.h"

#include "lib/VornFiles.h"
#include "lib/VornIni.h"
#include "rtl/MemIniFile.h"
#include "rtl/SysUtils.h"
#include "tasks/Todo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

const char* const DayNoticeSummary = "Ormelo";
const char* const DayNoticeAction = "N\xe4yt\xe4";

namespace {
const char* const Section = "Asetukset";
const char* const OnKey = "Muistutus";
const char* const GivenKey = "Muistutettu";

// A data file's mark in the value: 32 bits of FNV-1a over its real path (RealDataPath: one file
// has one mark however it was named, two files two), in hex. Short, and no character of a file
// name can break the value's line.
std::string FileMark(const std::string& DataFile) {
    uint32_t H = 2166136261u;
    for (unsigned char C : RealDataPath(DataFile)) {
        H ^= C;
        H *= 16777619u;
    }
    char Text[9];
    std::snprintf(Text, sizeof Text, "%08x", H);
    return Text;
}

std::vector<std::string> Words(const std::string& Text) {
    std::istringstream In(Text);
    std::vector<std::string> List;
    for (std::string W; In >> W;) List.push_back(W);
    return List;
}

std::string GivenValue() {
    std::string Value;
    ReadIniString(Section, GivenKey, "", SettingsFileName, Value);
    return Value;
}
}  // namespace

std::string DayNoticeBody(const std::string& TasksText) {
    std::vector<std::string> Lines;
    size_t Start = 0;
    for (;;) {
        const size_t End = TasksText.find('\n', Start);
        Lines.push_back(TasksText.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
        if (End == std::string::npos) break;
        Start = End + 1;
    }
    std::string Body;
    const size_t Shown = std::min<size_t>(Lines.size(), DayNoticeMaxTasks);
    for (size_t I = 0; I < Shown; ++I) Body += (I ? "\n" : "") + Lines[I];
    if (Lines.size() > Shown) Body += "\nja " + std::to_string(Lines.size() - Shown) + " muuta";
    return Body;
}

bool TodaysTasksInFile(const std::string& DataFile, std::string& Text) {
    Text.clear();
    std::string Bytes;
    std::vector<std::string_view> Section;
    ReadIniSection(DataFile, "ToDo", Bytes, Section);
    const TTaskMoment Moment = TTaskMoment::Current();
    TTodo Entry, Day;
    Day.Date = Moment.Now;
    bool Found = false;
    for (std::string_view E : Section) {
        try {
            Entry.FromTaskEntry(E);
        } catch (const EConvertError&) {
            continue;
        }
        // The line the list would hold, read as the "#" mark reads it.
        const std::string Line = Entry.TaskLine(Moment);
        if (!Day.IsSameDay(Line, Moment)) continue;
        Found = true;
        const std::string_view Part = TextPartOfLine(Line);
        if (Part.empty()) continue;
        if (!Text.empty()) Text += '\n';
        Text.append(Part.data(), Part.size());
    }
    return Found;
}

bool DayNoticeOn() {
    std::string Value;
    ReadIniString(Section, OnKey, "1", SettingsFileName, Value);
    return Value != "0";
}

void SetDayNoticeOn(bool On) {
    if (DayNoticeOn() == On) return;
    WriteIniString(Section, OnKey, On ? "1" : "0", SettingsFileName);
}

bool DayNoticeGiven(const std::string& DataFile, const std::string& Day) {
    const std::vector<std::string> W = Words(GivenValue());
    if (W.empty() || W[0] != Day) return false;
    const std::string Mark = FileMark(DataFile);
    for (size_t I = 1; I < W.size(); ++I)
        if (W[I] == Mark) return true;
    return false;
}

void MarkDayNoticeGiven(const std::string& DataFile, const std::string& Day) {
    if (DayNoticeGiven(DataFile, Day)) return;
    const std::string Old = GivenValue();
    const std::vector<std::string> W = Words(Old);
    // Another day's marks go; the same day's stay, and this file's is added.
    std::string Value = Day;
    if (!W.empty() && W[0] == Day)
        for (size_t I = 1; I < W.size(); ++I) Value += " " + W[I];
    Value += " " + FileMark(DataFile);
    WriteIniString(Section, GivenKey, Value, SettingsFileName);
}
