/*
 * Runs the message box functions without a user: answers are queued in a scripted box before each
 * call, the boxes it recorded are compared afterwards, and the last test runs with no answerer at
 * all.
 */
#include "lib/VornWin.h"

#include "support/ScriptedMsgBox.h"

#include <gtest/gtest.h>

TEST(VornWin, EmptyTitleIsTheApplicationTitle) {
    const std::string Saved = ApplicationTitle();
    ApplicationTitle() = "Ormelo";
    ScriptedMsgBox Box;
    Box.Answer(IDOK);
    Box.Answer(IDOK);
    EXPECT_EQ(ShowMsgBox("", "Teksti", MB_OK), IDOK);
    EXPECT_EQ(ShowMsgBox("Tehtävä", "Teksti", MB_OK), IDOK);
    // Restored before the assertions: a failing ASSERT_EQ leaves the test at once and would leave
    // the changed title to later tests.
    ApplicationTitle() = Saved;
    ASSERT_EQ(Box.Shown().size(), 2u);
    EXPECT_EQ(Box.Shown()[0].Title, "Ormelo");
    EXPECT_EQ(Box.Shown()[1].Title, "Tehtävä");
}

TEST(VornWin, InfoAndConfirmFlagsAndResults) {
    struct Row {
        const char* Name;
        bool Confirm;
        int32_t Answer;
        bool Result;
    };
    const Row Rows[] = {
        {"info closed with OK", false, IDOK, true},
        {"info closed otherwise", false, IDCANCEL, false},
        {"confirm OK", true, IDOK, true},
        {"confirm Cancel, Esc or close", true, IDCANCEL, false},
    };
    for (const auto& R : Rows) {
        ScriptedMsgBox Box;
        Box.Answer(R.Answer);
        const bool Got = R.Confirm ? AskConfirm("Tehtävä", "Poistetaan valittu tehtävä")
                                   : ShowInfo("Ormelo", "Ero tähän päivään on \n3 päivää.");
        EXPECT_EQ(Got, R.Result) << R.Name;
        ASSERT_EQ(Box.Shown().size(), 1u) << R.Name;
        // 0x21 is MB_OKCANCEL (0x01) with MB_ICONQUESTION (0x20); 0x40 is MB_ICONINFORMATION with
        // MB_OK, which is 0.
        EXPECT_EQ(Box.Shown()[0].Flags, R.Confirm ? 0x21 : 0x40) << R.Name;
    }
}

TEST(VornWin, WithoutAnAnswererNothingIsShownAndCancelStands) {
    SetMsgBoxAnswerer(nullptr);
    EXPECT_EQ(ShowMsgBox("", "x", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
    EXPECT_FALSE(AskConfirm("Tehtävä", "Arkistoidaan valittu tehtävä"));
    EXPECT_EQ(ShowMsgBox("", "x", MB_OK), IDOK);
    EXPECT_TRUE(ShowInfo("", "x"));
    // The answerer outlives a test, so the null one set above must be replaced before another test
    // runs.
    ScriptedMsgBox::InstallStrict();
}
