// The scripted message box holds a test to the boxes it expects: one box too many or one
// answer too many fails it.
#include "lib/VornWin.h"

#include "support/ScriptedMsgBox.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(ScriptedMsgBox, AnAnswerLeftUnusedFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMsgBox Box;
            Box.Answer(IDOK);
            Box.Answer(IDCANCEL);
            ShowMsgBox("", "Teksti", MB_OKCANCEL);
        },
        "1 queued message box answer(s) never used");
}

TEST(ScriptedMsgBox, ABoxWithoutAnAnswerFailsTheTestAndCancelStands) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedMsgBox Box;
            EXPECT_EQ(ShowMsgBox("Ormelo", "Teksti", MB_OKCANCEL), IDCANCEL);
        },
        "unexpected message box: [Ormelo] Teksti");
}
