// SafeWrite: replacing a file whole through a temporary file, and the file writer seam of the saves.
#include "rtl/SafeWrite.h"

#include "rtl/FileImage.h"
#include "rtl/Log.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFileWriter*& WriterOverride() {
    static TFileWriter* W = nullptr;
    return W;
}

// ".tmp-" and the six letters or digits that mkstemp puts in place of "XXXXXX".
const char* const TempMark = ".tmp-";
constexpr size_t TempMarkLength = 5;
constexpr size_t TempEndLength = TempMarkLength + 6;

// The real file behind a chain of links; the name itself when it is no link or dangles.
std::string ResolveTarget(const std::string& FileName) {
    char Buf[PATH_MAX];
    if (realpath(FileName.c_str(), Buf)) return Buf;
    // A dangling link: follow its text once so the new file appears where the link points.
    struct stat St;
    if (lstat(FileName.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
        ssize_t N = readlink(FileName.c_str(), Buf, sizeof(Buf) - 1);
        if (N > 0) {
            std::string Link(Buf, static_cast<size_t>(N));
            if (Link[0] == '/') return Link;
            auto Slash = FileName.rfind('/');
            return (Slash == std::string::npos ? std::string() : FileName.substr(0, Slash + 1)) + Link;
        }
    }
    return FileName;
}

// The folder (without a closing "/", the root excepted) and the name of a path.
void SplitPath(const std::string& Path, std::string& Dir, std::string& Base) {
    auto Slash = Path.rfind('/');
    Dir = Slash == std::string::npos ? std::string(".") : Path.substr(0, Slash == 0 ? 1 : Slash);
    Base = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::string InFolder(const std::string& Dir, const std::string& Name) {
    return (Dir == "/" ? std::string("/") : Dir + "/") + Name;
}

// The longest name the folder's file system takes.
size_t NameMax(const std::string& Dir) {
    long N = pathconf(Dir.c_str(), _PC_NAME_MAX);
    return N > 0 ? static_cast<size_t>(N) : 255;
}

// The mkstemp pattern of a file's temporary: "." + name + ".tmp-XXXXXX", the name cut to fit.
std::string TempPattern(const std::string& Dir, const std::string& Base) {
    const size_t Max = NameMax(Dir);
    std::string Part = Base;
    if (1 + Part.size() + TempEndLength > Max) Part.resize(Max > 1 + TempEndLength ? Max - 1 - TempEndLength : 0);
    return InFolder(Dir, "." + Part + TempMark + "XXXXXX");
}

bool IsLetterOrDigit(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'); }

// Whether Name is what TempPattern makes of Base in a folder whose names take at most Max bytes.
bool IsTemporaryOf(const std::string& Name, const std::string& Base, size_t Max) {
    if (Base.empty() || Name.size() < 1 + TempEndLength + 1 || Name[0] != '.') return false;
    const size_t Mark = Name.size() - TempEndLength;
    if (Name.compare(Mark, TempMarkLength, TempMark) != 0) return false;
    for (size_t I = Mark + TempMarkLength; I < Name.size(); ++I)
        if (!IsLetterOrDigit(Name[I])) return false;
    const std::string Part = Name.substr(1, Mark - 1);
    if (Part == Base) return true;
    return Name.size() == Max && Part.size() < Base.size() && Base.compare(0, Part.size(), Part) == 0;
}

// The process's umask, read without changing it (Linux shows it in /proc/self/status since
// 4.7), so that a write on another thread never creates a file under a cleared mask. Where that
// line is missing it is set and put back, one reader at a time.
mode_t CurrentUmask() {
    if (FILE* Status = std::fopen("/proc/self/status", "re")) {
        char Line[256];
        unsigned Mask = 0;
        bool Found = false;
        while (!Found && std::fgets(Line, sizeof Line, Status)) Found = std::sscanf(Line, "Umask: %o", &Mask) == 1;
        std::fclose(Status);
        if (Found) return static_cast<mode_t>(Mask & 0777);
    }
    static std::mutex Lock;
    const std::lock_guard<std::mutex> Hold(Lock);
    const mode_t Mask = umask(0);
    umask(Mask);
    return Mask;
}

TSaveResult Failed(TSaveStep Step, int Error) { return TSaveResult{Step, Error}; }

// --- The journal of in-place writes -------------------------------------------------------------
//
// Before a file is written in place, its whole new content goes to a journal in a folder of the
// user's own ($XDG_CACHE_HOME/ormelo, by default ~/.cache/ormelo), under a name made from the
// file's path, and is synced there; once the file itself is synced the journal goes. A run killed
// in between leaves a complete journal, which the next start writes over the file again; a run
// killed while it wrote the journal leaves none under that name (it is renamed into place when
// whole), and the file as it was.
//
// The journal: the line JournalMark, a line "<length of the path> <length of the content>
// <checksum of the content in hex>", the file's path, the content.

const char* const JournalMark = "Ormelo in-place journal 1\n";

// The user's folder for the journals, without a closing "/"; empty when there is none of the
// user's own (no home, a folder of someone else's or one that others may write). With Create,
// a missing one is made (private to the user).
std::string JournalDir(bool Create) {
    std::string Base;
    const char* Xdg = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is to be ignored.
    if (Xdg && Xdg[0] == '/') {
        Base = Xdg;
    } else {
        const char* Home = std::getenv("HOME");
        std::string H = Home ? Home : "";
        if (H.empty())
            if (const passwd* Pw = getpwuid(getuid())) H = Pw->pw_dir ? Pw->pw_dir : "";
        if (H.empty() || H[0] != '/') return std::string();
        Base = H + "/.cache";
    }
    while (!Base.empty() && Base.back() == '/') Base.pop_back();
    const std::string Dir = Base + "/ormelo";
    if (Create)
        for (size_t Pos = 1; Pos <= Dir.size(); ++Pos)
            if (Pos == Dir.size() || Dir[Pos] == '/') mkdir(Dir.substr(0, Pos).c_str(), 0700);
    struct stat St;
    if (lstat(Dir.c_str(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != geteuid() || (St.st_mode & 022) != 0)
        return std::string();
    return Dir;
}

// The journal of a file's in-place writes (its real path); empty when there is no folder for it.
std::string JournalOf(const std::string& Target, bool Create) { return UserCacheFileOf(Target, ".journal", Create); }

std::string JournalHeader(const std::string& Target, const std::string& Bytes) {
    char Line[80];
    std::snprintf(Line, sizeof Line, "%zu %zu %016llx\n", Target.size(), Bytes.size(),
                  static_cast<unsigned long long>(ContentChecksum(Bytes)));
    return JournalMark + std::string(Line) + Target;
}

// Writes the journal whole and synced under its name, or not at all: 0, or the system's error.
int WriteJournal(const std::string& Journal, const std::string& Target, const std::string& Bytes) {
    TFileWriter& W = FileWriter();
    std::string Dir, Base;
    SplitPath(Journal, Dir, Base);
    std::string Tmp = TempPattern(Dir, Base);
    int Fd = W.CreateTemp(Tmp);
    if (Fd < 0) return errno;
    flock(Fd, LOCK_EX);
    const bool Ok = WriteAll(Fd, JournalHeader(Target, Bytes)) && WriteAll(Fd, Bytes) && W.Sync(Fd) == 0 &&
                    W.Rename(Tmp, Journal) == 0;
    const int Error = Ok ? 0 : errno;
    if (!Ok) unlink(Tmp.c_str());
    close(Fd);
    if (Ok) {
        int DirFd = open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (DirFd >= 0) {
            fsync(DirFd);
            close(DirFd);
        }
    }
    return Error;
}

// Reads a whole journal; false when it cannot be read.
bool ReadJournal(const std::string& Journal, std::string& Bytes) {
    Bytes.clear();
    int Fd = open(Journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (Fd < 0) return false;
    char Buf[65536];
    for (;;) {
        ssize_t N = read(Fd, Buf, sizeof Buf);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) {
            close(Fd);
            return N == 0;
        }
        Bytes.append(Buf, static_cast<size_t>(N));
    }
}

// The content a complete journal of the file holds; false for a journal that is not complete or
// is another file's.
bool JournalContent(const std::string& Journal, const std::string& Target, std::string& Content) {
    std::string Bytes;
    if (!ReadJournal(Journal, Bytes)) return false;
    const size_t MarkLength = std::strlen(JournalMark);
    if (Bytes.compare(0, MarkLength, JournalMark) != 0) return false;
    const size_t LineEnd = Bytes.find('\n', MarkLength);
    if (LineEnd == std::string::npos) return false;
    unsigned long long PathLength = 0, Size = 0, Sum = 0;
    const std::string Line = Bytes.substr(MarkLength, LineEnd - MarkLength);
    if (std::sscanf(Line.c_str(), "%llu %llu %llx", &PathLength, &Size, &Sum) != 3) return false;
    const size_t Start = LineEnd + 1;
    if (PathLength != Target.size() || Bytes.size() - Start != PathLength + Size) return false;
    if (Bytes.compare(Start, PathLength, Target) != 0) return false;
    Content = Bytes.substr(Start + PathLength);
    return ContentChecksum(Content) == Sum;
}

// Writes an existing file over from its start, where its folder takes no temporary. The new
// size is reserved before the first byte is changed.
TSaveResult WriteInPlaceNow(const std::string& Target, const std::string& Bytes, mode_t Mode) {
    TFileWriter& W = FileWriter();
    int Fd = W.Open(Target, O_WRONLY | O_CLOEXEC, 0);
    if (Fd < 0) return Failed(TSaveStep::Create, errno);
    TSaveResult Result;
    struct stat St;
    if (fstat(Fd, &St) != 0)
        Result = Failed(TSaveStep::Create, errno);
    else if (!S_ISREG(St.st_mode))
        Result = Failed(TSaveStep::Create, EINVAL);
    if (Result.Ok() && !Bytes.empty()) {
        // posix_fallocate gives its error instead of setting errno.
        const int Error = posix_fallocate(Fd, 0, static_cast<off_t>(Bytes.size()));
        if (Error != 0) Result = Failed(TSaveStep::Write, Error);
    }
    if (Result.Ok() && (!WriteAll(Fd, Bytes) || ftruncate(Fd, static_cast<off_t>(Bytes.size())) != 0))
        Result = Failed(TSaveStep::Write, errno);
    if (Result.Ok() && W.Sync(Fd) != 0) Result = Failed(TSaveStep::Sync, errno);
    if (Result.Ok() && (St.st_mode & 07777) != Mode) fchmod(Fd, Mode);
    // A failed close can be a write the system could not finish.
    if (close(Fd) != 0 && Result.Ok()) Result = Failed(TSaveStep::Write, errno);
    return Result;
}

// The in-place write with its journal (see above). Without a journal (no folder of the user's
// own, or it cannot be written) the file is written in place all the same, and the log says so.
TSaveResult WriteInPlace(const std::string& Target, const std::string& Bytes, mode_t Mode) {
    const std::string Journal = JournalOf(Target, true);
    const int Error = Journal.empty() ? 0 : WriteJournal(Journal, Target, Bytes);
    const bool Journaled = !Journal.empty() && Error == 0;
    if (!Journaled)
        LogWarning(SaveLogCategory, "No journal for the in-place write of " + Target + ": " +
                                        (Journal.empty() ? std::string("no cache folder of the user's own")
                                                         : Journal + ": " + std::strerror(Error)));
    const TSaveResult Result = WriteInPlaceNow(Target, Bytes, Mode);
    // A write that failed after it began may have left the file torn: the journal stays for the
    // next start to complete it, unless a later save succeeds first.
    if (Journaled && (Result.Ok() || Result.Step == TSaveStep::Create)) unlink(Journal.c_str());
    return Result;
}

TSaveResult WriteFileNow(const std::string& FileName, const std::string& Bytes, bool Copy, mode_t SourceMode) {
    if (FileName.empty()) return Failed(TSaveStep::Create, ENOENT);
    std::string Target = ResolveTarget(FileName);
    std::string Dir, Base;
    SplitPath(Target, Dir, Base);

    // A file we may not write stays as it is: a rename would replace even a read-only file.
    struct stat St;
    const bool Exists = stat(Target.c_str(), &St) == 0;
    if (Exists && !S_ISREG(St.st_mode)) return Failed(TSaveStep::Create, S_ISDIR(St.st_mode) ? EISDIR : EINVAL);
    if (Exists && access(Target.c_str(), W_OK) != 0) return Failed(TSaveStep::Create, errno);
    // The old file's permissions; a new file gets the usual ones. A copy is readable, and
    // writable by others, only as far as its source is; its owner may always write it.
    const mode_t CopyLimit = (SourceMode & 0666) | 0200;
    mode_t Mode;
    if (Exists)
        Mode = St.st_mode & 07777 & (Copy ? CopyLimit | ~mode_t(0777) : ~mode_t(0));
    else
        Mode = (Copy ? CopyLimit : 0666) & ~CurrentUmask();

    TFileWriter& W = FileWriter();
    std::string Tmp = TempPattern(Dir, Base);
    int Fd = W.CreateTemp(Tmp);
    if (Fd < 0) {
        if (Exists && (errno == EACCES || errno == EPERM)) return WriteInPlace(Target, Bytes, Mode);
        return Failed(TSaveStep::Create, errno);
    }
    // Marks the temporary as in use, so that RemoveStaleTemporaries of another run passes it by.
    flock(Fd, LOCK_EX);
    if (Exists && fchown(Fd, St.st_uid, St.st_gid) != 0) {
        // Not ours to give away: the file becomes the writer's, with its old permissions.
    }
    fchmod(Fd, Mode);
    TSaveResult Result;
    if (!WriteAll(Fd, Bytes))
        Result = Failed(TSaveStep::Write, errno);
    else if (W.Sync(Fd) != 0)
        Result = Failed(TSaveStep::Sync, errno);
    else if (W.Rename(Tmp, Target) != 0)
        Result = Failed(TSaveStep::Rename, errno);
    if (Result.Ok()) {
        close(Fd);
        // Make the rename itself durable.
        int DirFd = open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (DirFd >= 0) {
            fsync(DirFd);
            close(DirFd);
        }
        // An in-place write that failed before left its journal; this file replaces it.
        const std::string Journal = JournalOf(Target, false);
        if (!Journal.empty()) unlink(Journal.c_str());
        return Result;
    }
    unlink(Tmp.c_str());
    close(Fd);
    return Result;
}

// A file kept for the start's reads is read again after any write (FileImage.h).
TSaveResult WriteFile(const std::string& FileName, const std::string& Bytes, bool Copy, mode_t SourceMode) {
    DropFileImages();
    const TSaveResult Result = WriteFileNow(FileName, Bytes, Copy, SourceMode);
    DropFileImages();
    return Result;
}

// The log's line for a failed save: the file, the step and the system's words for the error.
TSaveResult Logged(const std::string& FileName, TSaveResult Result) {
    if (!Result.Ok())
        LogWarning(SaveLogCategory, "Cannot save " + FileName + ": " + SaveStepName(Result.Step) + " failed: " +
                                        std::strerror(Result.Error) + " (errno " + std::to_string(Result.Error) + ")");
    return Result;
}

}  // namespace

std::string UserCacheFolder(bool Create) { return JournalDir(Create); }

std::string UserCacheFileOf(const std::string& Target, const char* Ending, bool Create) {
    const std::string Dir = JournalDir(Create);
    if (Dir.empty()) return Dir;
    char Name[32];
    std::snprintf(Name, sizeof Name, "%016llx", static_cast<unsigned long long>(ContentChecksum(Target)));
    return Dir + "/" + Name + Ending;
}

const char* SaveStepName(TSaveStep Step) {
    switch (Step) {
        case TSaveStep::Create: return "create";
        case TSaveStep::Write: return "write";
        case TSaveStep::Sync: return "sync";
        case TSaveStep::Rename: return "rename";
        case TSaveStep::None: break;
    }
    return "none";
}

int TFileWriter::CreateTemp(std::string& Pattern) { return mkostemp(Pattern.data(), O_CLOEXEC); }
int TFileWriter::Open(const std::string& FileName, int Flags, mode_t Mode) {
    return open(FileName.c_str(), Flags, Mode);
}
ssize_t TFileWriter::Read(int Fd, void* Buffer, size_t Size) { return read(Fd, Buffer, Size); }
ssize_t TFileWriter::Write(int Fd, const void* Data, size_t Size) { return write(Fd, Data, Size); }
int TFileWriter::Sync(int Fd) { return fsync(Fd); }
int TFileWriter::Rename(const std::string& From, const std::string& To) { return rename(From.c_str(), To.c_str()); }

TFileWriter& FileWriter() {
    static TFileWriter System;
    return WriterOverride() ? *WriterOverride() : System;
}

void SetFileWriter(TFileWriter* Writer) { WriterOverride() = Writer; }

bool WriteAll(int Fd, const std::string& Bytes) {
    TFileWriter& W = FileWriter();
    size_t Done = 0;
    while (Done < Bytes.size()) {
        ssize_t N = W.Write(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (N < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        Done += static_cast<size_t>(N);
    }
    return true;
}

TSaveResult SafeWriteFile(const std::string& FileName, const std::string& Bytes) {
    return Logged(FileName, WriteFile(FileName, Bytes, false, 0));
}

TSaveResult SafeWriteFile(const std::string& FileName, const std::string& Bytes, uint32_t SourceMode) {
    return Logged(FileName, WriteFile(FileName, Bytes, true, static_cast<mode_t>(SourceMode)));
}

void CompleteInterruptedWrites(const std::vector<std::string>& FileNames) {
    for (const std::string& FileName : FileNames) {
        if (FileName.empty()) continue;
        const std::string Target = ResolveTarget(FileName);
        const std::string Journal = JournalOf(Target, false);
        if (Journal.empty()) continue;
        // A journal being written when its run was killed never got its name.
        RemoveStaleTemporaries({Journal});
        if (access(Journal.c_str(), F_OK) != 0) continue;
        std::string Content, Current;
        struct stat St;
        // Only a complete journal of a file that is still there is written again; the rest
        // (an incomplete one: its write had not begun) goes.
        if (JournalContent(Journal, Target, Content) && stat(Target.c_str(), &St) == 0 && S_ISREG(St.st_mode) &&
            !(ReadJournal(Target, Current) && Current == Content)) {
            LogWarning(SaveLogCategory, "Completing the interrupted write of " + Target + " from " + Journal);
            // Written as any save is; it removes the journal when it succeeds.
            if (!Logged(Target, WriteFile(Target, Content, false, 0))) continue;
        }
        unlink(Journal.c_str());
    }
}

void RemoveStaleTemporaries(const std::vector<std::string>& FileNames) {
    for (const std::string& FileName : FileNames) {
        if (FileName.empty()) continue;
        std::string Dir, Base;
        SplitPath(ResolveTarget(FileName), Dir, Base);
        DIR* D = opendir(Dir.c_str());
        if (!D) continue;
        const size_t Max = NameMax(Dir);
        std::vector<std::string> Found;
        while (const dirent* E = readdir(D))
            if (IsTemporaryOf(E->d_name, Base, Max)) Found.push_back(InFolder(Dir, E->d_name));
        closedir(D);
        for (const std::string& Path : Found) {
            int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (Fd < 0) continue;
            // Only a plain file that no live writer holds, and still the one under that name.
            struct stat Open, Named;
            if (fstat(Fd, &Open) == 0 && S_ISREG(Open.st_mode) && flock(Fd, LOCK_EX | LOCK_NB) == 0 &&
                lstat(Path.c_str(), &Named) == 0 && Named.st_dev == Open.st_dev && Named.st_ino == Open.st_ino)
                unlink(Path.c_str());
            close(Fd);
        }
    }
}

uint64_t ContentChecksum(const std::string& Bytes) {
    // Eight bytes at a time, each word mixed in by a multiplication and a shift, the rest byte by byte.
    constexpr uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
    uint64_t Sum = 0xCBF29CE484222325ull ^ static_cast<uint64_t>(Bytes.size());
    const char* P = Bytes.data();
    size_t Left = Bytes.size();
    for (; Left >= 8; P += 8, Left -= 8) {
        uint64_t Word;
        std::memcpy(&Word, P, 8);
        Sum = (Sum ^ Word) * Multiplier;
        Sum ^= Sum >> 29;
    }
    for (; Left > 0; ++P, --Left) {
        Sum = (Sum ^ static_cast<unsigned char>(*P)) * Multiplier;
        Sum ^= Sum >> 29;
    }
    return Sum;
}
