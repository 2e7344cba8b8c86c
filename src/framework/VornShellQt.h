// VornShellQt: the desktop's opener behind ShellOpen.
//
// The desktop's opener behind ShellOpen: a document goes to the desktop's default handler,
// a program is started with its arguments as a list, never through a shell.
#pragma once

#include <cstdint>
#include <string>

// Installs DesktopShellOpen as the shell opener (lib/VornFilW32.h). Needs the application
// object; the program calls it once at start.
void InstallDesktopShellOpener();

// Opens File: an executable regular file (named with a folder, or a bare name found on the
// search path) is started with Params split into arguments; anything else (a document, a
// folder, a program that cannot be started) goes to the desktop's handler, whose own
// parameters are none. File names are the system's bytes. The show command has no meaning here.
void DesktopShellOpen(const std::string& File, const std::string& Params, int32_t ShowCmd);
