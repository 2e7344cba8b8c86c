// VornWin: the message-box seam (ShowMsgBox, ShowInfo, AskConfirm) and the application title.
#include "lib/VornWin.h"

#include <utility>

namespace {

// Without a window layer nothing can be shown: a box answers as if closed with Esc, which is
// Cancel, or OK for a box with the single OK button.
int32_t SilentAnswer(const std::string& /*Title*/, const std::string& /*Text*/, int32_t Flags) {
    return (Flags & 0xF) == MB_OK ? IDOK : IDCANCEL;
}

TMsgBoxAnswerer& Answerer() {
    static TMsgBoxAnswerer A = SilentAnswer;
    return A;
}

}  // namespace

std::string& ApplicationTitle() {
    // The entry point sets the title; until then the program's name stands.
    static std::string Title = "Ormelin";
    return Title;
}

void SetMsgBoxAnswerer(TMsgBoxAnswerer NewAnswerer) {
    Answerer() = NewAnswerer ? std::move(NewAnswerer) : TMsgBoxAnswerer(SilentAnswer);
}

int32_t ShowMsgBox(const std::string& Title, const std::string& Text, int32_t Flags) {
    // A copy: the box runs its own event loop, in which the answerer may be replaced.
    TMsgBoxAnswerer A = Answerer();
    return A(Title.empty() ? ApplicationTitle() : Title, Text, Flags);
}

bool ShowInfo(const std::string& Title, const std::string& Text) {
    return ShowMsgBox(Title, Text, MB_OK | MB_ICONINFORMATION) == IDOK;
}

bool AskConfirm(const std::string& Title, const std::string& Text) {
    return ShowMsgBox(Title, Text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}
