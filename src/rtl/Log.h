// Log: the program's log of warnings, one line to stderr unless the window layer takes it.
//
// The program's log: warnings that the user is not shown but that say why something failed.
// The core writes one line to stderr, "<category>: <text>"; the window layer replaces the sink
// with one that goes through Qt's logging categories.
#pragma once

#include <functional>
#include <string>

// The category of the lines that say why a save failed.
constexpr const char* SaveLogCategory = "ormelo.save";

// Where a warning goes: its category (such as SaveLogCategory) and its text, without a line end.
using TLogSink = std::function<void(const char* Category, const std::string& Text)>;
// Replaces the sink; an empty function goes back to stderr.
void SetLogSink(TLogSink Sink);
void LogWarning(const char* Category, const std::string& Text);
