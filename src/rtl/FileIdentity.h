// FileIdentity: a file's identity (device, inode) and state (size, times), to tell a change.
//
// TFileIdentity is what the file system says of a file: which file it is (device and inode) and
// how it stands (its size and the times of the last change of its bytes and of its status, to
// the nanosecond). Two identities taken at two moments are equal when the name stood for the
// same file, unchanged, both times, or for no file both times. Each place that asks "has this
// file changed since?" compares these: the start's kept file images, the mirror the task store
// last wrote, the calendar's watch and the program's lock.
#pragma once

#include <cstdint>
#include <string>

struct stat;

struct TFileIdentity {
    bool Exists = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedSec = 0;  // the last change of the bytes
    int64_t ModifiedNsec = 0;
    int64_t ChangedSec = 0;  // the last change of the status
    int64_t ChangedNsec = 0;

    // The file the name stands for now (links followed); one that does not exist when the name
    // stands for none or cannot be looked at.
    static TFileIdentity Of(const std::string& FileName);
    // The entry of the name itself, a link not followed.
    static TFileIdentity OfEntry(const std::string& FileName);
    // The file open on the descriptor.
    static TFileIdentity OfDescriptor(int Fd);
    static TFileIdentity FromStat(const struct stat& St);

    // One file (device and inode), whatever its state.
    bool SameFile(const TFileIdentity& Other) const;
    // The same file unchanged, or no file both times.
    bool operator==(const TFileIdentity& Other) const;
    bool operator!=(const TFileIdentity& Other) const { return !(*this == Other); }
};
