// SafeWrite: replacing a file whole through a temporary file, and the file writer seam of the saves.
//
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
// disk leaves the old content whole; and its whole new content is first written and synced to a
// journal in a folder of the user's own ($XDG_CACHE_HOME/ormelo, by default ~/.cache/ormelo),
// removed once the file is synced, so that the next start completes a write that a crash
// interrupted (CompleteInterruptedWrites).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

// The step of a save that failed.
enum class TSaveStep { None, Create, Write, Sync, Rename };
// "create", "write", "sync", "rename" ("none" for a save that succeeded).
const char* SaveStepName(TSaveStep Step);

// What a save came to: the step that failed and the system's error number there (errno), or
// no step when the file now holds exactly the bytes. A caller acts on it or says why not.
struct [[nodiscard]] TSaveResult {
    TSaveStep Step = TSaveStep::None;
    int Error = 0;
    bool Ok() const { return Step == TSaveStep::None; }
    explicit operator bool() const { return Ok(); }
};

// The system calls through which the safe write, the in-place write, appending and copying
// reach the files. Each does what the call of the same name does: on failure it gives -1 and
// sets errno. The program uses the system's; a test may put in one that fails a step.
class TFileWriter {
public:
    virtual ~TFileWriter() = default;
    // mkostemp with O_CLOEXEC: Pattern ends in "XXXXXX", which the call fills in.
    virtual int CreateTemp(std::string& Pattern);
    virtual int Open(const std::string& FileName, int Flags, mode_t Mode);
    virtual ssize_t Read(int Fd, void* Buffer, size_t Size);
    virtual ssize_t Write(int Fd, const void* Data, size_t Size);
    virtual int Sync(int Fd);
    virtual int Rename(const std::string& From, const std::string& To);
};
// The writer in use: the system's unless SetFileWriter put in another.
TFileWriter& FileWriter();
// Puts in a writer (not owned; it must outlive its use); nullptr goes back to the system's.
void SetFileWriter(TFileWriter* Writer);

// Writes all of Bytes to Fd through the writer, going on after short writes and signals.
// False with errno set when a write fails.
bool WriteAll(int Fd, const std::string& Bytes);

// Ok when the file now holds exactly Bytes. On a failure the old file is untouched, no
// temporary file is left behind, and the step and its error go to the log ("ormelo.save").
TSaveResult SafeWriteFile(const std::string& FileName, const std::string& Bytes);
// The same for a copy of another file whose permission bits are SourceMode: the copy is
// readable, and writable by others, only as far as the source is (its owner may always write
// it; it never gets an execute bit). A new file gets those bits less the umask, a replaced one
// keeps its own within them.
TSaveResult SafeWriteFile(const std::string& FileName, const std::string& Bytes, uint32_t SourceMode);

// A checksum of the bytes (with their number), to tell one content from another; not for
// guarding against anyone's intent.
uint64_t ContentChecksum(const std::string& Bytes);

// The user's cache folder of the program (the journals' folder, see above), without a closing
// "/"; empty when there is none of the user's own (no home, a folder of someone else's or one
// that others may write). With Create a missing one is made, private to the user.
std::string UserCacheFolder(bool Create);

// A file of the program's own about Target in the user's cache folder (the journals' folder,
// see above): the folder, "/", a checksum of Target's name in hex and Ending. Empty when there is
// no such folder of the user's own; with Create a missing one is made.
std::string UserCacheFileOf(const std::string& Target, const char* Ending, bool Create);

// Completes the in-place writes that a killed run left unfinished, before the files are read:
// a complete journal of a file's in-place write is written over the file again and removed;
// an incomplete one (its write had not begun) is removed and the file left as it is. Empty
// names are passed over.
void CompleteInterruptedWrites(const std::vector<std::string>& FileNames);

// Removes the temporaries of SafeWriteFile's naming that a killed run left beside each of the
// files (beside the file behind a link), except those a live writer still holds. Empty names
// are passed over.
void RemoveStaleTemporaries(const std::vector<std::string>& FileNames);
