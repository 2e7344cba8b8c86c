// VornFiles: file names after the program, path pieces, file stamps, copying, deleting, appending.
#include "lib/VornFiles.h"

#include "lib/VornFilW32.h"
#include "lib/VornString.h"
#include "lib/VornTimes.h"
#include "lib/VornVakiot.h"
#include "rtl/SafeWrite.h"
#include "rtl/SysUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

std::string SettingsFileName;

namespace {

std::string& ProgramPathOverride() {
    static std::string P;
    return P;
}

bool StartsWith(const std::string& Text, const char* Prefix) { return Text.rfind(Prefix, 0) == 0; }

// The user's configuration folder for the program, with its closing "/"; empty when no home is known.
std::string UserConfigDir() {
    const char* Xdg = std::getenv("XDG_CONFIG_HOME");
    std::string Base;
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (Xdg && Xdg[0] == '/') {
        Base = Xdg;
    } else {
        const char* Home = std::getenv("HOME");
        std::string H = Home ? Home : "";
        if (H.empty()) {
            if (const passwd* Pw = getpwuid(getuid())) H = Pw->pw_dir ? Pw->pw_dir : "";
        }
        if (H.empty() || H[0] != '/') return std::string();
        Base = H + "/.config";
    }
    while (Base.size() > 1 && Base.back() == '/') Base.pop_back();
    return (Base == "/" ? std::string() : Base) + "/ormelo/";
}

// Creates the folder and the folders on its way (private to the user); true when it exists after.
bool MakeFolders(const std::string& Dir) {
    for (size_t Pos = 1; Pos <= Dir.size(); ++Pos) {
        if (Pos < Dir.size() && Dir[Pos] != '/') continue;
        std::string Part = Dir.substr(0, Pos);
        if (mkdir(Part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat St;
    return stat(Dir.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

std::string CurrentDir() {
    std::vector<char> Buf(PATH_MAX);
    return getcwd(Buf.data(), Buf.size()) ? std::string(Buf.data()) : std::string("/");
}

// "." and ".." and repeated "/" folded away, textually.
std::string FoldPath(const std::string& Absolute) {
    std::vector<std::string> Parts;
    size_t Pos = 0;
    while (Pos <= Absolute.size()) {
        size_t Next = Absolute.find('/', Pos);
        if (Next == std::string::npos) Next = Absolute.size();
        std::string Part = Absolute.substr(Pos, Next - Pos);
        if (Part == "..") {
            if (!Parts.empty()) Parts.pop_back();
        } else if (!Part.empty() && Part != ".") {
            Parts.push_back(Part);
        }
        Pos = Next + 1;
    }
    std::string Result;
    for (const auto& P : Parts) Result += "/" + P;
    return Result.empty() ? std::string("/") : Result;
}

std::string DirPart(const std::string& Path) {
    const auto Slash = Path.rfind('/');
    return Slash == 0 ? std::string("/") : Path.substr(0, Slash);
}

std::string RealpathOf(const std::string& Name) {
    char Buf[PATH_MAX];
    return realpath(Name.c_str(), Buf) ? std::string(Buf) : std::string();
}

}  // namespace

std::string ProgramPath() {
    if (!ProgramPathOverride().empty()) return ProgramPathOverride();
    char Buf[PATH_MAX];
    ssize_t N = readlink("/proc/self/exe", Buf, sizeof(Buf) - 1);
    if (N <= 0) return "./Ormelin";
    return std::string(Buf, static_cast<size_t>(N));
}

void SetProgramPath(const std::string& Path) { ProgramPathOverride() = Path; }

void InitFileNames() { SettingsFileName = CompleteFileName(""); }

namespace {
std::string FilesDir(bool Create) {
    std::string Dir = ProgramDir("");
    // A program installed under /usr (by the package manager, or into /usr/local) keeps no files
    // beside itself, not even for root, who could write there: that tree belongs to the packages.
    const bool SystemTree = StartsWith(Dir, "/usr/");
    if (!SystemTree && access(Dir.c_str(), W_OK | X_OK) == 0) return Dir;
    // An install the user cannot write to: the settings and tasks live with the user.
    std::string Conf = UserConfigDir();
    if (!Conf.empty() && (!Create || MakeFolders(Conf))) return Conf;
    return Dir;
}
}  // namespace

std::string RealDataPath(const std::string& FileName) {
    std::string Name = FileName.empty() || FileName[0] == '/' ? FileName : CurrentDir() + "/" + FileName;
    // A link whose file is not there yet (the first save creates it behind the link) stands
    // for the place it points to, so a start before and a start after that save agree.
    for (int Hops = 0; Hops < 40; ++Hops) {
        struct stat St;
        if (lstat(Name.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) break;
        char Buf[PATH_MAX];
        const ssize_t N = readlink(Name.c_str(), Buf, sizeof Buf - 1);
        if (N <= 0) break;
        const std::string Target(Buf, static_cast<size_t>(N));
        Name = Target[0] == '/' ? Target : DirPart(Name) + "/" + Target;
    }
    const std::string Whole = RealpathOf(Name);
    if (!Whole.empty()) return Whole;
    const std::string Folded = FoldPath(Name);
    const std::string Dir = RealpathOf(DirPart(Folded));
    if (Dir.empty()) return Folded;
    return (Dir == "/" ? std::string() : Dir) + "/" + Folded.substr(Folded.rfind('/') + 1);
}

std::string UserLockFolder() {
    const std::string Cache = UserCacheFolder(true);
    if (!Cache.empty()) return Cache;
    std::string Conf = UserConfigDir();
    if (Conf.empty()) return Conf;
    Conf.pop_back();
    MakeFolders(Conf);
    struct stat St;
    if (lstat(Conf.c_str(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != geteuid() || (St.st_mode & 022) != 0)
        return std::string();
    return Conf;
}

std::string ProgramFilesDir() { return FilesDir(true); }

std::string ProgramFilesDirName() { return FilesDir(false); }

std::string CompleteFileName(const std::string& Name) {
    const std::string Base = BaseNameOf(ProgramPath());
    if (Name.empty()) return ProgramFilesDir() + Base + ".ini";
    if (FileFound(Name)) return Name;
    if (DirFound(Name)) return Name + (Name.back() == '/' ? "" : "/") + Base + ".ini";
    if (Name.back() == '/') return Name + Base + ".ini";
    const bool Relative = StartsWith(Name, "./") || StartsWith(Name, "../");
    // An ending such as ".log" names a file after the program.
    if (Name[0] == '.' && !Relative && Name.find('/') == std::string::npos) return ProgramFilesDir() + Base + Name;
    // A path that says where it lies is used as it is, not put below the program folder.
    if (Name[0] == '/' || Relative) return Name;
    // A bare name goes where the default files go: for an installed program, the user's folder.
    return ProgramFilesDir() + Name;
}

std::string DirOfPath(const std::string& Path) {
    size_t Last = Path.rfind('/');
    if (Last == std::string::npos) return "./";
    while (Last > 0 && Path[Last - 1] == '/') --Last;
    return Path.substr(0, Last + 1);
}

std::string BaseNameOf(const std::string& Path) {
    size_t Slash = Path.rfind('/');
    std::string Rest = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
    size_t Dot = Rest.rfind('.');
    return Dot == std::string::npos ? Rest : Rest.substr(0, Dot);
}

bool FileFound(const std::string& Name) {
    if (Name.empty()) return false;
    struct stat St;
    if (stat(Name.c_str(), &St) == 0) return !S_ISDIR(St.st_mode);
    // A link that points nowhere is still an entry, and no folder.
    return lstat(Name.c_str(), &St) == 0;
}

bool DirFound(const std::string& Name) {
    if (Name.empty()) return false;
    if (Name.find_first_not_of('/') == std::string::npos) return true;
    if (Name.back() == '/') return false;
    const std::string Last = Name.substr(Name.rfind('/') == std::string::npos ? 0 : Name.rfind('/') + 1);
    if (Last[0] == '.' && Last != "." && Last != "..") return false;
    struct stat St;
    return stat(Name.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

std::string ProgramDir(const std::string& Folder) {
    if (!Folder.empty() && DirFound(Folder)) return Folder;
    return DirOfPath(ProgramPath());
}

std::string DirNameOf(const std::string& Path) {
    std::string Dir = DirOfPath(Path);
    if (!Dir.empty() && Dir.back() == '/') Dir.pop_back();
    // The root keeps its "/".
    if (Dir.empty() && !Path.empty() && Path[0] == '/') return "/";
    return Dir;
}

std::string ExtensionOf(const std::string& Path) {
    int32_t Pos = 0;
    if (!FindOccurrence(".", Path, -1, 1, true, Pos)) return std::string();
    return Path.substr(static_cast<size_t>(Pos - 1));
}

std::string ChangeExtension(const std::string& Path, const std::string& Ending) {
    int32_t Pos = 0;
    std::string Cut = FindOccurrence(".", Path, -1, 1, true, Pos) ? Path.substr(0, static_cast<size_t>(Pos - 1)) : Path;
    if (Ending.empty()) return Cut;
    return Ending[0] == '.' ? Cut + Ending : Cut + "." + Ending;
}

std::string FileStampText(const std::string& FileName) {
    static const char* const SerialZeroStamp = "18991230T000000";
    struct stat St;
    if (!FileFound(FileName) || stat(FileName.c_str(), &St) != 0) return SerialZeroStamp;
    time_t T = St.st_mtime;
    tm Tm{};
    if (!localtime_r(&T, &Tm)) return SerialZeroStamp;
    int Year = Tm.tm_year + 1900, Month = Tm.tm_mon + 1, Day = Tm.tm_mday;
    int Hour = Tm.tm_hour, Min = Tm.tm_min, Sec = Tm.tm_sec;
    // The file date covers 1980..2107 in steps of two seconds; times outside it take its ends.
    if (Year < 1980) {
        Year = 1980, Month = 1, Day = 1, Hour = 0, Min = 0, Sec = 0;
    } else if (Year > 2107) {
        Year = 2107, Month = 12, Day = 31, Hour = 23, Min = 59, Sec = 58;
    }
    Sec = (Sec > 58 ? 58 : Sec) & ~1;
    return DateTimeStamp(EncodeDate(Year, Month, Day) + EncodeTime(Hour, Min, Sec, 0));
}

bool EraseFile(const std::string& FileName) {
    struct stat St;
    if (FileName.empty() || lstat(FileName.c_str(), &St) != 0 || S_ISDIR(St.st_mode)) return false;
    return unlink(FileName.c_str()) == 0;
}

void CopyFileContents(const std::string& Source, const std::string& Dest) {
    if (Source == Dest) return;
    try {
        int Fd = open(Source.c_str(), O_RDONLY | O_CLOEXEC);
        if (Fd < 0) return;
        struct stat St;
        // Only a plain file: a device or a pipe could be endless.
        if (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
            close(Fd);
            return;
        }
        std::string Bytes;
        Bytes.reserve(static_cast<size_t>(St.st_size));
        char Buf[2048];
        for (;;) {
            ssize_t N = FileWriter().Read(Fd, Buf, sizeof(Buf));
            if (N < 0 && errno == EINTR) continue;
            if (N < 0) {
                // A read error (a pulled drive): the destination keeps what it held.
                close(Fd);
                return;
            }
            if (N == 0) break;
            Bytes.append(Buf, static_cast<size_t>(N));
        }
        close(Fd);
        // Not reported: a copy tells nothing, and a failed write leaves the destination whole.
        (void)SafeWriteFile(Dest, Bytes, static_cast<uint32_t>(St.st_mode & 0777));
    } catch (const std::exception&) {
        // Nothing is reported; the destination is replaced whole or not at all.
    }
}

int32_t CopyModeOf(const std::string& FileName) {
    struct stat St;
    if (FileName.empty() || stat(FileName.c_str(), &St) != 0) return -1;
    return static_cast<int32_t>(St.st_mode & 0666);
}

bool AppendLine(const std::string& FileName, const std::string& Line, int32_t CreateMode) {
    try {
        if (FileName.empty()) return false;
        // O_CREAT creates a missing file, but never a missing folder; open itself takes the
        // umask off the permissions.
        const mode_t Mode = CreateMode < 0 ? 0666 : static_cast<mode_t>((CreateMode & 0666) | 0200);
        int Fd = FileWriter().Open(FileName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, Mode);
        if (Fd < 0) return false;
        bool Ok = WriteAll(Fd, Line + CRLF);
        // The archive line must outlive a crash as surely as the save that dropped the task.
        if (Ok && fsync(Fd) != 0 && errno != EINVAL) Ok = false;
        if (close(Fd) != 0) Ok = false;
        return Ok;
    } catch (...) {
        return false;
    }
}

void SplitCommand(const std::string& Command, int32_t& ShowCmd, std::string& Program, std::string& Params) {
    std::string Rest = Command;
    std::string Word;
    Program.clear();
    // Every pass takes a word or a leading blank off the command, so the loop ends.
    while (!Rest.empty()) {
        const size_t Before = Rest.size();
        SplitFirstWord(Rest, Word);
        if (Word.empty()) {
            if (Rest.size() >= Before) break;
            continue;
        }
        const std::string Up = UpperText(Word);
        if (Up == "START") continue;
        const char F = Word.front(), L = Word.back();
        if ((F == '"' && L == '"') || (F == '\'' && L == '\'')) continue;
        if (Up == "/MIN") {
            ShowCmd = 0;
            continue;
        }
        Program = Word;
        break;
    }
    Params = Rest;
    const std::string Ext = UpperText(ExtensionOf(Program));
    if (Ext == ".BAT" || Ext == ".CMD") {
        Params = "/C " + Program + " " + Params;
        Program = EnvironmentValue("comspec");
    }
}

void RunCommand(const std::string& Command, int32_t ShowCmd) {
    int32_t Show = ShowCmd;
    std::string Program, Params;
    SplitCommand(Command, Show, Program, Params);
    ShellOpen(Program, Params, Show);
}
