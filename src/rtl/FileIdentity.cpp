// FileIdentity: a file's identity (device, inode) and state (size, times), to tell a change.
#include "rtl/FileIdentity.h"

#include <sys/stat.h>

// Sets Exists without a check, so St must come from a stat call that succeeded.
TFileIdentity TFileIdentity::FromStat(const struct stat& St) {
    TFileIdentity Id;
    Id.Exists = true;
    Id.Device = static_cast<uint64_t>(St.st_dev);
    Id.Inode = static_cast<uint64_t>(St.st_ino);
    Id.Size = static_cast<int64_t>(St.st_size);
    Id.ModifiedSec = static_cast<int64_t>(St.st_mtim.tv_sec);
    Id.ModifiedNsec = static_cast<int64_t>(St.st_mtim.tv_nsec);
    Id.ChangedSec = static_cast<int64_t>(St.st_ctim.tv_sec);
    Id.ChangedNsec = static_cast<int64_t>(St.st_ctim.tv_nsec);
    return Id;
}

TFileIdentity TFileIdentity::Of(const std::string& FileName) {
    struct stat St;
    // Any failure, such as a folder that may not be searched, gives the same result as a missing
    // file.
    return stat(FileName.c_str(), &St) == 0 ? FromStat(St) : TFileIdentity();
}

TFileIdentity TFileIdentity::OfEntry(const std::string& FileName) {
    struct stat St;
    return lstat(FileName.c_str(), &St) == 0 ? FromStat(St) : TFileIdentity();
}

TFileIdentity TFileIdentity::OfDescriptor(int Fd) {
    struct stat St;
    return fstat(Fd, &St) == 0 ? FromStat(St) : TFileIdentity();
}

bool TFileIdentity::SameFile(const TFileIdentity& Other) const {
    // Without the Exists tests two missing files would match, as both have device and inode 0.
    return Exists && Other.Exists && Device == Other.Device && Inode == Other.Inode;
}

bool TFileIdentity::operator==(const TFileIdentity& Other) const {
    // Two missing files are equal here, though SameFile says false for them.
    if (!Exists || !Other.Exists) return Exists == Other.Exists;
    // The status time also shows a rewrite of equal size whose modification time was set back
    // afterwards.
    return SameFile(Other) && Size == Other.Size && ModifiedSec == Other.ModifiedSec &&
           ModifiedNsec == Other.ModifiedNsec && ChangedSec == Other.ChangedSec && ChangedNsec == Other.ChangedNsec;
}
