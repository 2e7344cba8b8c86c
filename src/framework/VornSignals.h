// VornSignals: SIGTERM and SIGHUP end the program as a close of its window does.
//
// The signals by which a session ends its programs (SIGTERM, and SIGHUP at logout) end this one
// as a close of its window does. The handler only writes the signal's number into a socket pair;
// the event loop reads it once it is back, so a save under way completes first.
#pragma once

#include <functional>

// Installs the handlers of SIGTERM and SIGHUP; OnEnd runs from the event loop for each signal
// received. Needs the application object. False when the socket pair cannot be made: the
// signals then keep their default action.
bool InstallEndSignals(std::function<void(int Signal)> OnEnd);
