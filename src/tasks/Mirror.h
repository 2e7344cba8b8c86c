// Mirror: the data file's mirror copy, the newer of the two replacing the older.
//
// The data file and its mirror copy. Before every load the newer of the two is copied byte for
// byte over the older one; after every save the data file is copied over the mirror.
//
// No copy ever loses content: an empty file never replaces one with content, a mirror that
// cannot be read, or whose task section does not read, never replaces the data file, and what a
// load's copy replaces is kept first as "<name>.bak" (one generation). A save's copy keeps the
// mirror the same way when it holds content that this program neither loaded nor wrote (a stick
// plugged in while the program runs). A copy is no more readable than its source.
#pragma once

#include <cstdint>
#include <string>

// Full names fixed once at start: the data file, and the mirror (empty: no mirror).
extern std::string DataFileName;
extern std::string MirrorFileName;

// 1: copy the mirror over the data file; -1: the data file over the mirror; 0: nothing.
// Decided by the first that applies: no data file name or no mirror name, or either folder
// missing: 0; no mirror file: -1; no data file: 1; one file empty and the other not: the one
// with content wins; otherwise the file modified earlier loses, compared as clock instants in
// two-second steps; within the same step the data file is copied over the mirror.
int32_t MirrorDirection();
// The load's synchronisation: makes the copy that MirrorDirection asks for, keeping the
// replaced content in its backup when it differs and is not empty (no backup, no copy). Two
// names for one and the same file copy nothing. A mirror that is to replace the data file but
// cannot be read, or holds a NUL byte, is not copied: raises EFOpenError "Cannot open file
// <mirror>"; nor one whose [ToDo] holds an entry that the load cannot read: raises the load's
// EConvertError for the first of them ("'<key>' is not a valid date"). Nothing else is reported.
void SyncMirror();
// The save's copy: the data file over the mirror, whatever the stamps, when both folders are
// there; an empty data file never replaces a mirror with content. A mirror whose content is
// neither the data file's nor what the last synchronisation or save of this program left there
// is kept as its backup first (no backup, no copy; nor a copy over a mirror that cannot be read
// for it). True when such content was kept; nothing is reported.
bool UpdateMirror();

// The backup of a file that a load's copy replaces: its name and ".bak" (empty for no name).
std::string BackupFileName(const std::string& FileName);
