// Shared by the window benchmarks: a data file of N tasks, child processes of the benchmark
// itself, the figures of a process from /proc, medians. The clock, temporary folders, sample
// tasks, key sending and the program's start come from the test support (tests/support).
#pragma once

#include "support/SampleTasks.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

// A data file of Count sample tasks with the main window's placement, written into the folder
// once; gives its name.
inline std::string DataFile(const TempDir& Dir, int Count) {
    const std::string Name = "data-" + std::to_string(Count) + ".ini";
    if (TempDir::Exists(Dir.File(Name))) return Dir.File(Name);
    return Dir.Write(Name, SampleDataFile(Count, "[Ormelo]\r\nPaikka=735,117,176,150\r\n\r\n"));
}

inline double MsBetween(std::chrono::steady_clock::time_point A, std::chrono::steady_clock::time_point B) {
    return std::chrono::duration<double, std::milli>(B - A).count();
}

// Nanoseconds of the steady clock, as a child reports its moments to the parent.
inline long long SteadyNs(std::chrono::steady_clock::time_point T) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(T.time_since_epoch()).count();
}

// Starts this program again with the arguments; its standard output goes to a pipe (OutFd).
inline pid_t SpawnSelf(const std::vector<std::string>& Args, int& OutFd) {
    int Pipe[2];
    if (pipe(Pipe) != 0) return -1;
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
    posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
    std::string Self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> All{Self};
    All.insert(All.end(), Args.begin(), Args.end());
    std::vector<char*> Argv;
    for (auto& A : All) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    pid_t Pid = -1;
    const int Err = posix_spawn(&Pid, Self.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    close(Pipe[1]);
    if (Err != 0) {
        close(Pipe[0]);
        return -1;
    }
    OutFd = Pipe[0];
    return Pid;
}

// One line from the pipe (blocks until it comes or the pipe closes).
inline std::string ReadLine(int Fd) {
    std::string Out;
    char C;
    while (read(Fd, &C, 1) == 1 && C != '\n') Out += C;
    return Out;
}

// A process's wake-ups (voluntary context switches of all its threads) and its time on a CPU.
struct TProcFigures {
    long long WakeUps = 0;
    long long CpuNs = 0;
};

inline TProcFigures ProcFigures(pid_t Pid) {
    TProcFigures F;
    const std::string Tasks = "/proc/" + std::to_string(Pid) + "/task";
    DIR* D = opendir(Tasks.c_str());
    if (!D) return F;
    while (dirent* E = readdir(D)) {
        if (E->d_name[0] == '.') continue;
        const std::string Task = Tasks + "/" + E->d_name;
        std::ifstream Status(Task + "/status");
        std::string Line;
        while (std::getline(Status, Line))
            if (Line.rfind("voluntary_ctxt_switches:", 0) == 0)
                F.WakeUps += std::strtoll(Line.c_str() + 24, nullptr, 10);
        std::ifstream Sched(Task + "/schedstat");
        long long Ns = 0;
        if (Sched >> Ns) F.CpuNs += Ns;
    }
    closedir(D);
    return F;
}

inline double Median(std::vector<double> V) {
    if (V.empty()) return 0;
    std::sort(V.begin(), V.end());
    const size_t N = V.size();
    return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

inline void Reap(pid_t Pid) {
    if (Pid <= 0) return;
    kill(Pid, SIGKILL);
    int Status = 0;
    waitpid(Pid, &Status, 0);
}

}  // namespace bench
