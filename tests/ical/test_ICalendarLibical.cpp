// The written file read back by libical, an outside reader: every task with its UID, summary,
// due date and status, in list order, with no error the parser or the RFC's rules report.
#include "rtl/SysUtils.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"
#include "tasks/ICalendar.h"

#include <gtest/gtest.h>

#include <libical/ical.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Task {
    std::string Uid;
    TDateTime Date;
    std::string Text;     // code page 1252
    std::string Summary;  // what a reader must give back, UTF-8
    // What libical gives back where it differs: its parser strips blanks at both ends of every
    // value (strstriplt), which the file keeps, as python3-icalendar shows.
    const char* LibicalSummary = nullptr;
};

std::string Repeat(const std::string& Piece, int Times) {
    std::string S;
    for (int I = 0; I < Times; ++I) S += Piece;
    return S;
}

const std::vector<Task>& Tasks() {
    static const std::vector<Task> List{
        {"0f8fad5b-d9cb-469f-a165-70867728950e", 0, "Soita pankkiin", "Soita pankkiin"},
        {"7c9e6679-7425-40de-944b-e07fc1f90ae7", EncodeDate(2024, 11, 12), "Kokous 14:00", "Kokous 14:00"},
        {"uid-twin", EncodeDate(2024, 11, 12), "Kokous 14:00", "Kokous 14:00"},
        {"uid-escapes", EncodeDate(2025, 1, 10), "Laskut: s\xE4hk\xF6, vesi = 120 \x80; C:\\temp \\n",
         "Laskut: s\u00e4hk\u00f6, vesi = 120 \u20ac; C:\\temp \\n"},
        {"uid-controls", EncodeDate(2028, 2, 29),
         "a\x01\x1F\x7F"
         "b\x81\x8D\x8F\x90\x9D"
         "c\td",
         "abc\td"},
        {"uid-long", EncodeDate(2026, 3, 2), Repeat("\xE4\x80x;", 60), Repeat("\u00e4\u20acx;", 60)},
        {"uid-blanks", EncodeDate(2026, 3, 3), "  alku ja loppu \t", "  alku ja loppu \t", "alku ja loppu"},
        {"uid-empty", EncodeDate(2024, 12, 31), "", ""},
        {"uid-lines", 0, "rivi 1\r\nrivi 2", "rivi 1\nrivi 2"},
        {"vieras=\u00e4@example.com", 0, "vieras", "vieras"},
    };
    return List;
}

TEST(ICalendarLibical, ParsesEveryTaskBackStrictly) {
    FixedClock Clock;  // 15.06.2024 10:00
    TempDir Dir;
    TICalendarBuilder Builder(ICalendarStampNow());
    for (const Task& T : Tasks()) Builder.AddTask(T.Uid, T.Date, T.Text);
    const std::string File = Dir.File("Ormelin.ics");
    ASSERT_TRUE(WriteICalendarFile(File, Builder.Finish(), -1).Written);

    const std::string Text = TempDir::Read(File);
    const std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> Parsed(icalparser_parse_string(Text.c_str()),
                                                                          icalcomponent_free);
    icalcomponent* Calendar = Parsed.get();
    ASSERT_NE(Calendar, nullptr);
    EXPECT_EQ(icalcomponent_isa(Calendar), ICAL_VCALENDAR_COMPONENT);
    EXPECT_EQ(icalcomponent_count_properties(Calendar, ICAL_PRODID_PROPERTY), 1);
    EXPECT_EQ(icalcomponent_count_properties(Calendar, ICAL_VERSION_PROPERTY), 1);
    // The RFC's rules for the components, checked by the library; it notes each breach as an
    // error property, as it does for what it could not parse.
    icalrestriction_check(Calendar);
    EXPECT_EQ(icalcomponent_count_errors(Calendar), 0) << icalcomponent_as_ical_string(Calendar);

    size_t I = 0;
    for (icalcomponent* Todo = icalcomponent_get_first_component(Calendar, ICAL_VTODO_COMPONENT); Todo;
         Todo = icalcomponent_get_next_component(Calendar, ICAL_VTODO_COMPONENT), ++I) {
        ASSERT_LT(I, Tasks().size());
        const Task& T = Tasks()[I];
        EXPECT_EQ(std::string(icalcomponent_get_uid(Todo)), T.Uid);
        const char* Summary = icalcomponent_get_summary(Todo);
        EXPECT_EQ(std::string(Summary ? Summary : ""), T.LibicalSummary ? T.LibicalSummary : T.Summary) << T.Uid;
        EXPECT_EQ(icalcomponent_get_status(Todo), ICAL_STATUS_NEEDSACTION) << T.Uid;
        const icaltimetype Stamp = icalcomponent_get_dtstamp(Todo);
        EXPECT_TRUE(icaltime_is_utc(Stamp)) << T.Uid;
        EXPECT_EQ(std::string(icaltime_as_ical_string(Stamp)), "20240615T070000Z") << T.Uid;
        EXPECT_EQ(icalcomponent_count_properties(Todo, ICAL_DTSTART_PROPERTY), 0) << T.Uid;
        const icaltimetype Due = icalcomponent_get_due(Todo);
        if (T.Date == 0) {
            EXPECT_TRUE(icaltime_is_null_time(Due)) << T.Uid;
            continue;
        }
        uint16_t Y, M, D;
        DecodeDate(T.Date, Y, M, D);
        EXPECT_TRUE(Due.is_date) << T.Uid;
        EXPECT_EQ(Due.year, Y) << T.Uid;
        EXPECT_EQ(Due.month, M) << T.Uid;
        EXPECT_EQ(Due.day, D) << T.Uid;
    }
    EXPECT_EQ(I, Tasks().size());
}

}  // namespace
