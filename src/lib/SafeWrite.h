// Replacing a file whole without ever leaving it half written: the bytes go to a temporary
// file in the same folder, which is flushed, synced and renamed over the old file. A file that
// is a symbolic link keeps its link (the file behind it is replaced) and its permissions.
#pragma once

#include <string>

// True when the file now holds exactly Bytes. On false the old file is untouched and no
// temporary file is left behind.
bool SafeWriteFile(const std::string& FileName, const std::string& Bytes);

// Test hook: when set, the write fails after this many bytes, as a full disk or a pulled
// drive would. Negative (the default) means never.
void SetSafeWriteFailAfterForTesting(long long Bytes);
