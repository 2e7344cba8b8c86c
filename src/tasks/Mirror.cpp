#include "tasks/Mirror.h"

#include "lib/VornFiles.h"
#include "rtl/MemIniFile.h"
#include "rtl/SafeWrite.h"

#include <cstring>

#include <sys/stat.h>

std::string DataFileName;
std::string MirrorFileName;

namespace {

bool SameFile(const std::string& A, const std::string& B) {
    struct stat Sa, Sb;
    return stat(A.c_str(), &Sa) == 0 && stat(B.c_str(), &Sb) == 0 && Sa.st_dev == Sb.st_dev && Sa.st_ino == Sb.st_ino;
}

// Size of an existing file, -1 when it cannot be looked at.
long long SizeOf(const std::string& FileName) {
    struct stat St;
    return stat(FileName.c_str(), &St) == 0 ? static_cast<long long>(St.st_size) : -1;
}

uint32_t ModeOf(const struct stat& St) { return static_cast<uint32_t>(St.st_mode & 0777); }

// Reads a file whole with its permissions; false when it is missing or cannot be read.
bool ReadSource(const std::string& FileName, std::string& Bytes, uint32_t& Mode) {
    struct stat St;
    try {
        if (!ReadWholeFile(FileName, Bytes) || stat(FileName.c_str(), &St) != 0) return false;
    } catch (const EFOpenError&) {
        return false;
    }
    Mode = ModeOf(St);
    return true;
}

// Both folders are there and the two names are two files.
bool BothPlaces() {
    if (DataFileName.empty() || MirrorFileName.empty()) return false;
    if (!DirFound(DirNameOf(MirrorFileName)) || !DirFound(DirNameOf(DataFileName))) return false;
    // A mirror named through a link or another spelling of the data file's path: copying a
    // file over itself gains nothing and risks it.
    return !SameFile(DataFileName, MirrorFileName);
}

}  // namespace

std::string BackupFileName(const std::string& FileName) { return FileName.empty() ? FileName : FileName + ".bak"; }

int32_t MirrorDirection() {
    if (DataFileName.empty()) return 0;
    if (MirrorFileName.empty()) return 0;
    if (!DirFound(DirNameOf(MirrorFileName))) return 0;
    if (!DirFound(DirNameOf(DataFileName))) return 0;
    if (!FileFound(MirrorFileName)) return -1;
    if (!FileFound(DataFileName)) return 1;
    // An empty file (a first start with the stick out) never wins over one with content.
    const bool DataEmpty = SizeOf(DataFileName) == 0, MirrorEmpty = SizeOf(MirrorFileName) == 0;
    if (DataEmpty != MirrorEmpty) return DataEmpty ? 1 : -1;
    std::string DataStamp = FileStampText(DataFileName);
    std::string MirrorStamp = FileStampText(MirrorFileName);
    if (DataStamp < MirrorStamp) return 1;
    return -1;
}

void SyncMirror() {
    const int32_t Direction = MirrorDirection();
    if (Direction == 0 || !BothPlaces()) return;
    const std::string& Source = Direction == 1 ? MirrorFileName : DataFileName;
    const std::string& Dest = Direction == 1 ? DataFileName : MirrorFileName;

    std::string Bytes;
    uint32_t Mode = 0;
    if (Direction == 1) {
        // The data file stays unless the mirror reads as text, as the load would read it; the
        // reader's own error tells why.
        if (!ReadWholeFile(Source, Bytes)) return;
        if (std::memchr(Bytes.data(), '\0', Bytes.size()) != nullptr) throw EFOpenError("Cannot open file " + Source);
        struct stat St;
        if (stat(Source.c_str(), &St) != 0) return;
        Mode = ModeOf(St);
    } else if (!ReadSource(Source, Bytes, Mode)) {
        return;
    }

    // Keep what is replaced, when there is something to keep; without that backup, no copy.
    std::string Old;
    uint32_t OldMode = 0;
    if (FileFound(Dest)) {
        if (!ReadSource(Dest, Old, OldMode)) return;
        if (!Old.empty() && Old != Bytes && !SafeWriteFile(BackupFileName(Dest), Old, OldMode)) return;
    }
    SafeWriteFile(Dest, Bytes, Mode);
}

void UpdateMirror() {
    if (!BothPlaces()) return;
    std::string Bytes;
    uint32_t Mode = 0;
    if (!ReadSource(DataFileName, Bytes, Mode)) return;
    if (Bytes.empty() && SizeOf(MirrorFileName) > 0) return;
    SafeWriteFile(MirrorFileName, Bytes, Mode);
}
