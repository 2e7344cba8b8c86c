// VornWin: the message-box seam (ShowMsgBox, ShowInfo, AskConfirm) and the application title.
//
// Message boxes. The window layer installs the real box (QMessageBox); tests install a
// scripted answerer that fails on a question nobody expected.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr int32_t MB_OK = 0x0;
constexpr int32_t MB_OKCANCEL = 0x1;
constexpr int32_t MB_ICONHAND = 0x10;  // a failure: the error box
constexpr int32_t MB_ICONQUESTION = 0x20;
constexpr int32_t MB_ICONINFORMATION = 0x40;
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;

// The application's title, used for a box with an empty title.
std::string& ApplicationTitle();

// Shows a box (title, text, style bits) and gives the result code. Texts are code page 1252.
using TMsgBoxAnswerer = std::function<int32_t(const std::string& Title, const std::string& Text, int32_t Flags)>;
void SetMsgBoxAnswerer(TMsgBoxAnswerer Answerer);

int32_t ShowMsgBox(const std::string& Title, const std::string& Text, int32_t Flags);
bool ShowInfo(const std::string& Title, const std::string& Text);
bool AskConfirm(const std::string& Title, const std::string& Text);
