// VornFilW32: the shell opener seam (ShellOpen), program detection, arguments and the environment.
//
// The shell seam and the environment. ShellOpen hands a document or program to one
// replaceable opener: the program's own opener starts programs with an argument list and
// documents through the desktop's handler (xdg-open), never through a shell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Receives the file, the parameter text and the shell show command (already mapped).
using TShellOpener = std::function<void(const std::string& File, const std::string& Params, int32_t ShowCmd)>;
// Replaces the opener; an empty function restores the program's own. Tests install a recording
// opener; the window layer may install one that uses the desktop services.
void SetShellOpener(TShellOpener Opener);

// The one decision between a program and a document: a name with a "/" is a program when it is
// an executable regular file; a bare name when the search path holds one by that name (a bare
// name that is none is a document in the current folder).
bool IsProgram(const std::string& File);

// The show modes of ShellOpen.
constexpr int32_t smMinimized = 0;
constexpr int32_t smNormal = 1;
constexpr int32_t smMaximized = 2;

// Opens a document or starts a program. The show modes become the show commands SW_SHOWMINIMIZED,
// SW_SHOW and SW_SHOWMAXIMIZED (lib/VornVakiot.h); any other value is passed unchanged. The shell's
// answer is not examined.
void ShellOpen(const std::string& File, const std::string& Params, int32_t ShowCmd);

// The variable's value, or the empty text when it is not set.
std::string EnvironmentValue(const std::string& Name);

// Cuts a parameter text into arguments at spaces and tabs; double quotes group words and are
// removed. Nothing else is interpreted.
std::vector<std::string> SplitArguments(const std::string& Params);
