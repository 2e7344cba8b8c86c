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

// Opens a document or starts a program. Show mode codes 0, 1, 2 become the show commands
// 2 (minimised), 5 (normal), 3 (maximised); any other value is passed unchanged. The shell's
// answer is not examined.
void ShellOpen(const std::string& File, const std::string& Params, int32_t ShowCmd);

// The variable's value, or the empty text when it is not set.
std::string EnvironmentValue(const std::string& Name);

// Cuts a parameter text into arguments at spaces and tabs; double quotes group words and are
// removed. Nothing else is interpreted.
std::vector<std::string> SplitArguments(const std::string& Params);
