// ArchiveRecord: the record that makes archiving a task one step that a kill cannot split.
//
// Archiving a task is two writes: the archive line appended to the archive, then the data file
// saved without the task. A kill between the two would leave the task in both. So before the
// line is appended, a record goes to the user's cache folder ($XDG_CACHE_HOME/ormelo, keyed by
// the data file's real path): the data file's content as it was (a checksum), the archive's size
// before the line and the line itself. The save that follows removes it. A record that a killed
// run left is looked at before the next start reads or writes the data file: a data file still
// as it was means that the save never came, and the line is taken back off the archive's end; a
// changed data file means that it came, after the line. Either way the record goes. Lines of
// archivings whose save failed gather in one record until a save succeeds.
//
// Record file: the line ArchiveRecordMark, a line "<data file's mark> <archive's size before>
// <length of the data file's name> <length of the lines>", the data file's real name and the
// lines, each ending in CR LF. The mark: the data file's content checksum in hex, "-" for no file.
#pragma once

#include <cstdint>
#include <string>

// The archive lines appended and not yet followed by a successful save of the data file.
struct TPendingArchive {
    bool Active = false;
    std::string DataMark;  // the data file as it was before the first of them
    uint64_t Offset = 0;   // the archive's size before the first of them
    std::string Lines;     // each ending in CR LF
};

// Appends the line (and CR LF) to the archive as the first half of an archiving: the record is
// written first (with the lines still pending); without a cache folder of the user's own the
// line is appended all the same. False when the line could not be appended: nothing of it is
// pending then. Mode: the permissions of a new archive (AppendLine's CreateMode).
bool AppendArchiveLine(const std::string& DataFile, const std::string& Archive, const std::string& Line, int32_t Mode,
                       TPendingArchive& Pending);

// The second half, once the data file has been saved: the record goes.
void EndArchiving(const std::string& DataFile, TPendingArchive& Pending);

// Looks at a record that a killed run left for the data file (see above), before the data file
// is read or written; removes the record and the stale temporaries of its writes.
void CompleteArchiving(const std::string& DataFile, const std::string& Archive);
