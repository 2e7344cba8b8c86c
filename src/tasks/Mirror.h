// The data file and its mirror copy: before every load and after every save the newer of the two
// is copied byte for byte over the older one.
#pragma once

#include <cstdint>
#include <string>

// Full names fixed once at start: the data file, and the mirror (empty: no mirror).
extern std::string DataFileName;
extern std::string MirrorFileName;

// 1: copy the mirror over the data file; -1: the data file over the mirror; 0: nothing.
// Decided by the first that applies: no data file name or no mirror name, or either folder
// missing: 0; no mirror file: -1; no data file: 1; otherwise the older stamp loses, equal
// stamps copy the data file over the mirror.
int32_t MirrorDirection();
// Makes the copy that MirrorDirection asks for. Two names for one and the same file copy
// nothing. Reports nothing.
void SyncMirror();
