// Mirror: the data file's mirror copy, the newer of the two replacing the older.
#include "tasks/Mirror.h"

#include "lib/VornFiles.h"
#include "rtl/MemIniFile.h"
#include "rtl/SafeWrite.h"
#include "tasks/Todo.h"

#include <cstring>
#include <string_view>
#include <vector>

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

// The file's last modification as the system reports it (an instant, not local wall-clock time,
// so that the repeated hour of the autumn change orders it right), in the two-second steps of
// the stamps that compare files' ages; a file on a FAT stick keeps no finer time.
long long ModificationStep(const std::string& FileName) {
    struct stat St;
    if (stat(FileName.c_str(), &St) != 0) return 0;
    const long long Seconds = St.st_mtim.tv_sec;
    return Seconds >= 0 ? Seconds / 2 : -((1 - Seconds) / 2);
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

// Raises the load's own error for the first entry of [ToDo] that the load could not read.
void CheckTaskSection(const std::string& Bytes) {
    std::vector<std::string_view> Entries;
    IniSectionOf(Bytes, TodoSection, Entries);
    TTodo Todo;
    for (std::string_view Entry : Entries) Todo.FromTaskEntry(Entry);
}

// What this program last left in the mirror, by a synchronisation or a save: its content's
// checksum, and the file as it stood then, so that a save that finds it unchanged need not
// read it again.
struct TKnownMirror {
    std::string Name;  // the mirror it is about; another name knows nothing
    uint64_t Sum = 0;
    size_t Size = 0;
    struct stat File {};
};
TKnownMirror& Known() {
    static TKnownMirror K;
    return K;
}

// Notes that the mirror holds Bytes now.
void RememberMirror(const std::string& Bytes) {
    TKnownMirror& K = Known();
    K.Name.clear();
    if (stat(MirrorFileName.c_str(), &K.File) != 0) return;
    K.Name = MirrorFileName;
    K.Sum = ContentChecksum(Bytes);
    K.Size = Bytes.size();
}

bool SameStat(const struct stat& A, const struct stat& B) {
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino && A.st_size == B.st_size &&
           A.st_mtim.tv_sec == B.st_mtim.tv_sec && A.st_mtim.tv_nsec == B.st_mtim.tv_nsec &&
           A.st_ctim.tv_sec == B.st_ctim.tv_sec && A.st_ctim.tv_nsec == B.st_ctim.tv_nsec;
}

// The mirror is the very file this program last left there, untouched since.
bool MirrorUntouched() {
    const TKnownMirror& K = Known();
    struct stat St;
    return K.Name == MirrorFileName && stat(MirrorFileName.c_str(), &St) == 0 && SameStat(St, K.File);
}

// The content is what this program last left in the mirror.
bool KnownContent(const std::string& Bytes) {
    const TKnownMirror& K = Known();
    return K.Name == MirrorFileName && K.Size == Bytes.size() && K.Sum == ContentChecksum(Bytes);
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
    if (ModificationStep(DataFileName) < ModificationStep(MirrorFileName)) return 1;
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
        // The data file stays unless the mirror reads as the load would read it; the reader's
        // own error tells why.
        if (!ReadWholeFile(Source, Bytes)) return;
        if (std::memchr(Bytes.data(), '\0', Bytes.size()) != nullptr) throw EFOpenError("Cannot open file " + Source);
        CheckTaskSection(Bytes);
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
    if (SafeWriteFile(Dest, Bytes, Mode)) RememberMirror(Bytes);
}

bool UpdateMirror() {
    if (!BothPlaces()) return false;
    std::string Bytes;
    uint32_t Mode = 0;
    if (!ReadSource(DataFileName, Bytes, Mode)) return false;
    if (Bytes.empty() && SizeOf(MirrorFileName) > 0) return false;
    // A mirror that changed since this program last left it there may hold what nobody else has.
    bool Kept = false;
    if (FileFound(MirrorFileName) && !MirrorUntouched()) {
        std::string Old;
        uint32_t OldMode = 0;
        if (!ReadSource(MirrorFileName, Old, OldMode)) return false;
        if (!Old.empty() && Old != Bytes && !KnownContent(Old)) {
            if (!SafeWriteFile(BackupFileName(MirrorFileName), Old, OldMode)) return false;
            Kept = true;
        }
    }
    if (SafeWriteFile(MirrorFileName, Bytes, Mode)) RememberMirror(Bytes);
    return Kept;
}
