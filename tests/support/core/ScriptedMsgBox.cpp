#include "support/ScriptedMsgBox.h"

#include "lib/VornWin.h"

#include <gtest/gtest.h>

namespace {
int32_t Unexpected(const std::string& Title, const std::string& Text, int32_t Flags) {
    ADD_FAILURE() << "unexpected message box: [" << Title << "] " << Text;
    return (Flags & 0xF) == MB_OK ? IDOK : IDCANCEL;
}
}  // namespace

ScriptedMsgBox::ScriptedMsgBox() {
    SetMsgBoxAnswerer([this](const std::string& Title, const std::string& Text, int32_t Flags) {
        Shown_.push_back({Title, Text, Flags});
        if (Answers_.empty()) return Unexpected(Title, Text, Flags);
        int32_t R = Answers_.front();
        Answers_.pop_front();
        return R;
    });
}

ScriptedMsgBox::~ScriptedMsgBox() {
    // An answer queued for a box that never came means the test expected a question it did not get.
    EXPECT_TRUE(Answers_.empty()) << Answers_.size() << " queued message box answer(s) never used";
    InstallStrict();
}

void ScriptedMsgBox::InstallStrict() { SetMsgBoxAnswerer(Unexpected); }
