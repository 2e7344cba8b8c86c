// Replacing a file whole without ever leaving it half written: the bytes go to a temporary
// file in the same folder, which is flushed, synced and renamed over the old file. A file that
// is a symbolic link keeps its link (the file behind it is replaced) and its permissions.
//
// The temporary is named "." + the file's name + ".tmp-" + six letters or digits; where that
// would pass the folder's limit for a name, the file's name in it is cut so that it just fits.
// The writer holds an exclusive flock on its temporary until it is renamed or removed.
//
// A folder that takes no new file (no right to create one) but holds a file that may be
// written: the file is written in place instead. Its new size is reserved first, so a full
// disk leaves the old content whole; only a crash in the middle of that write can tear it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when the file now holds exactly Bytes. On false the old file is untouched and no
// temporary file is left behind.
bool SafeWriteFile(const std::string& FileName, const std::string& Bytes);
// The same for a copy of another file whose permission bits are SourceMode: the copy is
// readable, and writable by others, only as far as the source is (its owner may always write
// it; it never gets an execute bit). A new file gets those bits less the umask, a replaced one
// keeps its own within them.
bool SafeWriteFile(const std::string& FileName, const std::string& Bytes, uint32_t SourceMode);

// Removes the temporaries of SafeWriteFile's naming that a killed run left beside each of the
// files (beside the file behind a link), except those a live writer still holds. Empty names
// are passed over.
void RemoveStaleTemporaries(const std::vector<std::string>& FileNames);

// Test hook: when set, the write fails after this many bytes, as a full disk or a pulled
// drive would. Negative (the default) means never.
void SetSafeWriteFailAfterForTesting(long long Bytes);
