// The program's start as its entry point makes it, for benchmarks and tests that run the whole
// program in their own process (no GoogleTest here).
#pragma once

#include <string>

// Over the data and settings files, without a mirror: the main window (MainForm; the task
// dialog and the text view come at their first use), the start's reads sharing one image of
// each file, then the first activation, which loads the tasks. The main window stays hidden, as
// it does at a start with a tray.
void StartProgram(const std::string& DataFile, const std::string& SettingsFile);
