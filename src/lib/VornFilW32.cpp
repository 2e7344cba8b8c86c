// VornFilW32: the shell opener seam (ShellOpen), program detection, arguments and the environment.
#include "lib/VornFilW32.h"

#include "lib/VornVakiot.h"

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <utility>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool IsExecutableFile(const std::string& Path) {
    struct stat St;
    return stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode) && access(Path.c_str(), X_OK) == 0;
}

// Starts the program without a shell and without waiting for it; a thread reaps it when it
// ends so no zombie stays behind. Gives 0 or the error of the start.
int SpawnDetached(const std::vector<std::string>& Args) {
    std::vector<char*> Argv;
    for (const auto& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    pid_t Pid = 0;
    int Err = posix_spawnp(&Pid, Argv[0], nullptr, nullptr, Argv.data(), environ);
    if (Err != 0) return Err;
    std::thread([Pid] {
        int Status = 0;
        while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return 0;
}

// The program's own opener. The show command has no meaning for a started X11 program here.
void SystemOpener(const std::string& File, const std::string& Params, int32_t /*ShowCmd*/) {
    if (File.empty()) return;
    if (IsProgram(File)) {
        std::vector<std::string> Args{File};
        for (auto& A : SplitArguments(Params)) Args.push_back(std::move(A));
        int Err = SpawnDetached(Args);
        // An executable bit on a file that is no program (common on FAT drives): open it as a document.
        if (Err != ENOEXEC) return;
    }
    // A leading "-" would read as an option of xdg-open.
    SpawnDetached({"xdg-open", File[0] == '-' ? "./" + File : File});
}

TShellOpener& Opener() {
    static TShellOpener O = SystemOpener;
    return O;
}

}  // namespace

bool IsProgram(const std::string& File) {
    if (File.find('/') != std::string::npos) return IsExecutableFile(File);
    const char* PathVar = std::getenv("PATH");
    std::string Dirs = PathVar ? PathVar : "/usr/local/bin:/usr/bin:/bin";
    size_t Pos = 0;
    while (Pos <= Dirs.size()) {
        size_t End = Dirs.find(':', Pos);
        if (End == std::string::npos) End = Dirs.size();
        std::string Dir = Dirs.substr(Pos, End - Pos);
        if (Dir.empty()) Dir = ".";
        if (IsExecutableFile(Dir + "/" + File)) return true;
        Pos = End + 1;
    }
    return false;
}

void SetShellOpener(TShellOpener NewOpener) {
    Opener() = NewOpener ? std::move(NewOpener) : TShellOpener(SystemOpener);
}

void ShellOpen(const std::string& File, const std::string& Params, int32_t ShowCmd) {
    int32_t Show = ShowCmd;
    switch (ShowCmd) {
        case smMinimized: Show = SW_SHOWMINIMIZED; break;
        case smNormal: Show = SW_SHOW; break;
        case smMaximized: Show = SW_SHOWMAXIMIZED; break;
        default: break;
    }
    // The parameter text goes whole: an argument list has no 255-character buffer, and a cut
    // text would name another file.
    TShellOpener O = Opener();
    O(File, Params, Show);
}

std::string EnvironmentValue(const std::string& Name) {
    if (Name.empty() || Name.find('=') != std::string::npos) return std::string();
    const char* V = std::getenv(Name.c_str());
    return V ? std::string(V) : std::string();
}

std::vector<std::string> SplitArguments(const std::string& Params) {
    std::vector<std::string> Args;
    std::string Cur;
    bool InArg = false, InQuotes = false;
    for (char C : Params) {
        if (C == '"') {
            InQuotes = !InQuotes;
            InArg = true;
        } else if (!InQuotes && (C == ' ' || C == '\t')) {
            if (InArg) Args.push_back(Cur);
            Cur.clear();
            InArg = false;
        } else {
            Cur += C;
            InArg = true;
        }
    }
    if (InArg) Args.push_back(Cur);
    return Args;
}
