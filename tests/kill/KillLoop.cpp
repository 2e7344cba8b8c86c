// The kill loop: a saver of the core that inserts one task after another into a data file with
// a mirror, and archives the oldest task at every fourth step, each step saved before it is
// reported, is killed with SIGKILL at random moments, round after round. After each kill, as the
// next start finds them once it has completed what the killed run left unfinished, the data file
// must parse and hold exactly the list of the steps whose save was reported, or of those and the
// one whose save was under way; the mirror no more than the data file and no less than what was
// reported; and after the next start's first load the archive holds the archived tasks of the
// data file's steps exactly, each once: no task both archived and in the list, none in neither.
// Each new saver starts as the program does: interrupted in-place writes completed from their
// journals, stale temporaries removed, the first activation's load. At the end no temporary, no
// journal and no record of an archiving is left. With --no-mirror the saver has no mirror.
//
// With --ical the saver keeps the iCalendar file too: the data file's [ToDoUID] holds one line
// per task, and the calendar, written on its own thread after each save, is whole after every
// kill (old or new) and holds every task once the last start has loaded the list.
//
// With --in-place the folders of the data file and the mirror take no new file (their files and
// backups are there from the start), so every save writes in place through its journal; an
// ordinary user's run (as root every folder takes new files: exit 77). At the end the files are
// still the ones they were at the start: no save went another way.
//
// With --ical-read the rounds kill across a read of the calendar's changes (see ReadLoop).
//
// Usage: kill_loop ROUNDS [--no-mirror | --in-place | --ical | --ical-read]  (each saver is a fork of the loop)
//        kill_loop --saver DATA MIRROR FIRST   (a saver alone, reporting on its output)
#include "rtl/Cp1252.h"
#include "rtl/MemIniFile.h"
#include "rtl/SafeWrite.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"
#include "tasks/ICalendar.h"
#include "tasks/ICalendarFile.h"
#include "tasks/TaskList.h"
#include "tasks/TaskStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether the savers keep the iCalendar file (--ical).
bool KeepCalendar = false;

std::string TaskText(long N) { return "teht\xE4v\xE4 " + std::to_string(N); }

// The saver's steps, numbered from 1: every fourth archives the oldest task of the list (its
// last line), each other one inserts task N (undated: on top).
bool ArchiveStep(long N) { return N % 4 == 0; }

// The list (newest first) and the archive after the steps 1..N.
struct TSteps {
    std::vector<long> Listed, Archived;
};
TSteps StepsAfter(long N) {
    TSteps S;
    std::vector<long> Oldest;  // the list, oldest first
    for (long K = 1; K <= N; ++K) {
        if (!ArchiveStep(K)) {
            Oldest.push_back(K);
        } else if (!Oldest.empty()) {
            S.Archived.push_back(Oldest.front());
            Oldest.erase(Oldest.begin());
        }
    }
    S.Listed.assign(Oldest.rbegin(), Oldest.rend());
    return S;
}

// The data file after the steps 1..N; empty as created at start.
std::string FileAfter(long N) {
    if (N == 0) return "";
    std::string Bytes = "[ToDo]\r\n";
    for (long K : StepsAfter(N).Listed) Bytes += "0=" + TaskText(K) + "\r\n";
    return Bytes + "\r\n";
}

// The archive after the steps 1..N: an undated task's line is two tabs and its text.
std::string ArchiveAfter(long N) {
    std::string Bytes;
    for (long K : StepsAfter(N).Archived) Bytes += "\t\t" + TaskText(K) + "\r\n";
    return Bytes;
}

std::vector<std::string> OwnFiles(const std::string& Data, const std::string& Mirror) {
    std::vector<std::string> Files = {Data, BackupFileName(Data)};
    if (!Mirror.empty()) Files.insert(Files.end(), {Mirror, BackupFileName(Mirror)});
    if (KeepCalendar) Files.push_back(ICalendarFileName(Data));
    return Files;
}

// What the program's start does before it reads a file.
void StartUp(const std::string& Data, const std::string& Mirror) {
    CompleteInterruptedWrites(OwnFiles(Data, Mirror));
    RemoveStaleTemporaries(OwnFiles(Data, Mirror));
}

// Reports each saved step's number on Out.
int Saver(int Out, const std::string& Data, const std::string& Mirror, long First) {
    FixedClock Clock;
    StartUp(Data, Mirror);
    TTaskList List(TTaskFiles{Data, Mirror});
    List.KeepICalendar(KeepCalendar);
    List.AppActivate();
    for (long N = First;; ++N) {
        if (ArchiveStep(N)) {
            List.ArchiveTask(List.Count() - 1, [](const std::string&, const std::string&) { return true; });
        } else {
            TTodo Task;
            Task.Text = TaskText(N);
            List.InsertTask(Task);
        }
        const std::string Done = std::to_string(N) + "\n";
        if (write(Out, Done.data(), Done.size()) != static_cast<ssize_t>(Done.size())) return 1;
    }
}

// Reads what the saver reported: the number it reported last goes to Last. With Wait, reads
// until the saver's output ends; otherwise takes what is there, waiting at most WaitMs for it.
// False once the output has ended.
bool ReadReports(int Fd, long& Last, std::string& Pending, bool Wait, int WaitMs = 0) {
    char Buf[4096];
    for (;;) {
        if (!Wait) {
            pollfd P{Fd, POLLIN, 0};
            if (poll(&P, 1, WaitMs) <= 0) return true;
            WaitMs = 0;
        }
        ssize_t N = read(Fd, Buf, sizeof Buf);
        if (N <= 0) return false;
        Pending.append(Buf, static_cast<size_t>(N));
        size_t Nl;
        while ((Nl = Pending.find('\n')) != std::string::npos) {
            Last = std::stol(Pending.substr(0, Nl));
            Pending.erase(0, Nl + 1);
        }
    }
}

// Kills the saver, reaps it and takes the saves it reported before the kill; false (told on the
// error output) when it had ended by itself.
bool KillSaver(pid_t Child, int Fd, long Round, long& Reported, std::string& Pending) {
    kill(Child, SIGKILL);
    int Status = 0;
    waitpid(Child, &Status, 0);
    ReadReports(Fd, Reported, Pending, true);
    close(Fd);
    if (WIFSIGNALED(Status)) return true;
    std::fprintf(stderr, "round %ld: the saver ended by itself (status %d)\n", Round, Status);
    return false;
}

// The file's bytes without its [ToDoUID] section, which must hold one line per task of [ToDo].
std::string WithoutUids(std::string Bytes) {
    const std::string Head = "[ToDoUID]\r\n";
    if (Bytes.compare(0, Head.size(), Head) != 0) return Bytes;
    const size_t End = Bytes.find("\r\n\r\n[ToDo]\r\n");
    if (End == std::string::npos) return "torn";
    const std::string Section = Bytes.substr(0, End + 2);
    Bytes.erase(0, End + 4);
    size_t Lines = 0, Tasks = 0;
    for (size_t P = Section.find("\r\n"); P != std::string::npos; P = Section.find("\r\n", P + 2)) ++Lines;
    for (size_t P = Bytes.find("\r\n0="); P != std::string::npos; P = Bytes.find("\r\n0=", P + 2)) ++Tasks;
    return Lines == Tasks + 1 ? Bytes : "UIDs for other tasks";
}

// Whether the calendar is missing or whole, with at most Tasks tasks.
bool WholeCalendar(const std::string& Path, long Tasks) {
    if (!TempDir::Exists(Path)) return true;
    const std::string Text = TempDir::Read(Path);
    const std::string Begin = "BEGIN:VCALENDAR\r\n", End = "END:VCALENDAR\r\n";
    if (Text.compare(0, Begin.size(), Begin) != 0 || Text.size() < End.size() ||
        Text.compare(Text.size() - End.size(), End.size(), End) != 0)
        return false;
    long Open = 0, Closed = 0;
    for (size_t P = Text.find("BEGIN:VTODO"); P != std::string::npos; P = Text.find("BEGIN:VTODO", P + 1)) ++Open;
    for (size_t P = Text.find("END:VTODO"); P != std::string::npos; P = Text.find("END:VTODO", P + 1)) ++Closed;
    return Open == Closed && Open <= Tasks;
}

// Which FileAfter(K) the file holds for K in [From, To]; -1 when none.
long Holds(const std::string& Path, long From, long To) {
    const std::string Bytes = KeepCalendar ? WithoutUids(TempDir::Read(Path)) : TempDir::Read(Path);
    try {
        TMemIniFile Parsed(Path);
    } catch (const std::exception&) {
        return -1;
    }
    for (long K = From; K <= To; ++K)
        if (Bytes == FileAfter(K)) return K;
    return -1;
}

// The entries of a folder whose names hold the text (none when the folder is missing).
size_t Named(const std::string& Dir, const char* Part) {
    size_t N = 0;
    std::error_code Ec;
    for (auto It = std::filesystem::directory_iterator(Dir, Ec); !Ec && It != std::filesystem::directory_iterator();
         It.increment(Ec))
        if (It->path().filename().string().find(Part) != std::string::npos) ++N;
    return N;
}
size_t Temporaries(const std::string& Dir) { return Named(Dir, ".tmp-"); }

size_t Count(const std::string& Text, const std::string& Part) {
    size_t N = 0;
    for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
    return N;
}

ino_t InodeOf(const std::string& Path) {
    struct stat St;
    return stat(Path.c_str(), &St) == 0 ? St.st_ino : 0;
}

// What the next start finds once its first load has looked at the archiving a kill may have
// split: the archive (read in a process of its own, as each start is).
bool LoadAsAStart(const std::string& Data, const std::string& Mirror) {
    const pid_t Starter = fork();
    if (Starter < 0) return false;
    if (Starter == 0) {
        FixedClock Clock;
        TTaskList List(TTaskFiles{Data, Mirror});
        List.KeepICalendar(KeepCalendar);
        List.LoadTasks(true);
        if (KeepCalendar) List.ICalendar()->Wait();
        _exit(0);
    }
    int Status = 0;
    waitpid(Starter, &Status, 0);
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

int Loop(long Rounds, bool InPlace, bool WithMirror) {
    if (InPlace && geteuid() == 0) {
        std::printf("kill loop: as root every folder takes new files, so nothing is written in place: skipped\n");
        return 77;
    }
    // A kill tests what a killed process leaves, not a power cut: a memory file system serves
    // and keeps the syncs, and so the rounds, short.
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    TempDir Dir;
    // The journals of the in-place writes go to the user's cache folder: one of the loop's own.
    setenv("XDG_CACHE_HOME", Dir.File("cache").c_str(), 1);
    const std::string Journals = Dir.File("cache/ormelo");
    const std::string Data = Dir.Write("data/Ormelin.ini", "");
    const std::string Mirror = WithMirror ? Dir.File("usb/Ormelin.ini") : std::string();
    const std::string Archive = ArchiveFileNameOf(Data);
    std::filesystem::create_directories(Dir.File("usb"));
    if (InPlace) {
        // Folders that take no new file: what is ever written there is there from the start.
        for (const std::string& F : OwnFiles(Data, Mirror)) Dir.Write(F.substr(Dir.Path().size() + 1), "");
        Dir.Write(Archive.substr(Dir.Path().size() + 1), "");
        chmod(Dir.File("data").c_str(), 0555);
        chmod(Dir.File("usb").c_str(), 0555);
    }
    const ino_t DataInode = InodeOf(Data), MirrorInode = InodeOf(Mirror);
    const unsigned Seed = std::random_device{}();
    std::mt19937 Random(Seed);
    long Saved = 0;       // the tasks the data file holds
    long MirrorHeld = 0;  // and the mirror
    long InFlightLanded = 0, TornTemporaries = 0, Completed = 0, Archivings = 0;

    for (long Round = 1; Round <= Rounds; ++Round) {
        int Pipe[2];
        if (pipe2(Pipe, O_CLOEXEC) != 0) return 2;
        const pid_t Child = fork();
        if (Child < 0) return 2;
        if (Child == 0) {
            close(Pipe[0]);
            _exit(Saver(Pipe[1], Data, Mirror, Saved + 1));
        }
        close(Pipe[1]);
        std::string Pending;
        long Reported = Saved;
        // Most rounds wait for the first save and kill a little later, within the following
        // saves; every fifth kills at any moment of the start.
        if (Round % 5 != 0) {
            while (Reported == Saved && ReadReports(Pipe[0], Reported, Pending, false, 2000)) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(Random() % 15000));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(Random() % 60000));
        }
        if (!KillSaver(Child, Pipe[0], Round, Reported, Pending)) return 1;
        if (Temporaries(Dir.File("data")) + Temporaries(Dir.File("usb")) > 0) ++TornTemporaries;
        // The next start completes an in-place write that the kill interrupted; the files are
        // checked as it then finds them.
        if (Named(Journals, ".journal") > Named(Journals, ".tmp-")) ++Completed;
        StartUp(Data, Mirror);

        const long Held = Holds(Data, Reported, Reported + 1);
        if (Held < 0) {
            std::fprintf(stderr, "round %ld (seed %u): the data file does not hold tasks 1..%ld:\n%s\n", Round, Seed,
                         Reported, TempDir::Read(Data).c_str());
            return 1;
        }
        if (Held > Reported) ++InFlightLanded;
        if (KeepCalendar && !WholeCalendar(ICalendarFileName(Data), Held)) {
            std::fprintf(stderr, "round %ld (seed %u): the calendar is torn:\n%s\n", Round, Seed,
                         TempDir::Read(ICalendarFileName(Data)).c_str());
            return 1;
        }
        // The mirror: at least what a reported save copied, at most the data file.
        const long Floor = Reported > Saved ? Reported : MirrorHeld;
        const long MirrorNow = !Mirror.empty() && TempDir::Exists(Mirror) ? Holds(Mirror, Floor, Held) : MirrorHeld;
        if (MirrorNow < 0) {
            std::fprintf(stderr, "round %ld (seed %u): the mirror holds none of tasks 1..%ld to 1..%ld:\n%s\n", Round,
                         Seed, Floor, Held, TempDir::Read(Mirror).c_str());
            return 1;
        }
        MirrorHeld = MirrorNow;
        Saved = Held;
        // An archived task is in the archive once and no more in the list; one whose archiving
        // the kill split before its save is in the list and not in the archive.
        if (Named(Journals, ".archive") > 0) ++Archivings;
        if (!LoadAsAStart(Data, Mirror)) return 2;
        if (TempDir::Read(Archive) != ArchiveAfter(Held) || Named(Journals, ".archive") > 0 ||
            Holds(Data, Held, Held) != Held) {
            std::fprintf(stderr, "round %ld (seed %u): the archive is not the one of the data file's %ld steps:\n%s\n",
                         Round, Seed, Held, TempDir::Read(Archive).c_str());
            return 1;
        }
    }

    // A last start removes what the last kill left.
    StartUp(Data, Mirror);
    if (!LoadAsAStart(Data, Mirror)) return 2;
    if (Temporaries(Dir.File("data")) + Temporaries(Dir.File("usb")) + Named(Journals, ".journal") +
            Named(Journals, ".archive") >
        0) {
        std::fprintf(stderr, "a temporary file, a journal or the record of an archiving was left after the start\n");
        return 1;
    }
    if (KeepCalendar) {
        // The last start's load writes the calendar when a kill left it behind the data file.
        TTaskList List(TTaskFiles{Data, Mirror});
        List.KeepICalendar(true);
        List.LoadTasks(true);
        List.ICalendar()->Wait();
        // Its read of the calendar removed what a kill left of the base's writes.
        if (Temporaries(Journals) > 0) {
            std::fprintf(stderr, "a temporary of the calendar's base was left after the start\n");
            return 1;
        }
        const std::string Text = TempDir::Read(ICalendarFileName(Data));
        const std::vector<long> Listed = StepsAfter(Saved).Listed;
        if (!WholeCalendar(ICalendarFileName(Data), Saved) || Listed.empty() ||
            Text.find("SUMMARY:" + Cp1252ToUtf8(TaskText(Listed.front())) + "\r\n") == std::string::npos) {
            std::fprintf(stderr, "the start did not bring the calendar to the data file's %ld tasks\n", Saved);
            return 1;
        }
    }
    if (InPlace && (InodeOf(Data) != DataInode || InodeOf(Mirror) != MirrorInode)) {
        std::fprintf(stderr, "a file was replaced, not written in place\n");
        return 1;
    }
    std::printf(
        "kill loop%s%s%s: %ld rounds, %ld steps saved (%zu tasks archived), none lost, no file torn, no task both "
        "archived and listed; %ld kills after the write before the report, %ld kills left a temporary, %ld left a "
        "journal that the next start completed, %ld an archiving that it completed (seed %u)\n",
        InPlace ? " in place" : "", KeepCalendar ? " with the iCalendar file" : "",
        WithMirror ? "" : " without a mirror", Rounds, Saved, StepsAfter(Saved).Archived.size(), InFlightLanded,
        TornTemporaries, Completed, Archivings, Seed);
    return 0;
}

// --- Kills across a read of the calendar's changes ---------------------------------------------
//
// With --ical-read, each round an outside client (the loop) changes the calendar as a sync
// would, replacing it whole: one task of the list marked done, one new task added. The saver
// starts as the program does, and its first load reads the change: the done task's archive line
// appended, the new task inserted, the list saved, the calendar and its base written. Then it
// inserts tasks of its own, reporting each. It is killed at a random moment of that. The next
// start (a process of its own, loading once) must find: every task once in the list, the new
// ones there, every done task once in the archive and no more in the list, the saver's
// reported tasks there, and the calendar whole with the list's tasks (and the done ones as the
// client left them). Every third round the client changes the file again before that start.

std::string ReadText(const std::string& Path) { return TempDir::Read(Path); }

// The texts of the tasks of a data file's [ToDo] (all undated here: "0=<text>").
std::vector<std::string> TaskTexts(const std::string& Bytes) {
    std::vector<std::string> Texts;
    size_t At = Bytes.find("[ToDo]\r\n");
    if (At == std::string::npos) return Texts;
    At += 8;
    while (At < Bytes.size()) {
        const size_t End = Bytes.find("\r\n", At);
        if (End == std::string::npos || End == At) break;
        const std::string Entry = Bytes.substr(At, End - At);
        Texts.push_back(Entry.substr(Entry.find('=') + 1));
        At = End + 2;
    }
    return Texts;
}

// The texts of the archive's lines (after the second tab).
std::vector<std::string> ArchiveTexts(const std::string& Path) {
    std::vector<std::string> Texts;
    const std::string Bytes = ReadText(Path);
    size_t Start = 0;
    while (Start < Bytes.size()) {
        size_t End = Bytes.find("\r\n", Start);
        if (End == std::string::npos) End = Bytes.size();
        const std::string Line = Bytes.substr(Start, End - Start);
        const size_t Tab = Line.find('\t', Line.find('\t') + 1);
        Texts.push_back(Tab == std::string::npos ? "torn: " + Line : Line.substr(Tab + 1));
        Start = End + 2;
    }
    return Texts;
}

// Reports each saved task's number on Out, after the first load's read.
int ReadSaver(int Out, const std::string& Data, long Round) {
    FixedClock Clock;
    StartUp(Data, "");
    TTaskList List(TTaskFiles{Data, ""});
    List.KeepICalendar(true);
    List.AppActivate();
    for (long N = 1;; ++N) {
        TTodo Task;
        Task.Text = "oma " + std::to_string(Round) + "." + std::to_string(N);
        List.InsertTask(Task);
        const std::string Done = std::to_string(N) + "\n";
        if (write(Out, Done.data(), Done.size()) != static_cast<ssize_t>(Done.size())) return 1;
    }
}

int ReadLoop(long Rounds) {
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    TempDir Dir;
    setenv("XDG_CACHE_HOME", Dir.File("cache").c_str(), 1);
    std::string Start = "[ToDo]\r\n";
    for (int K = 1; K <= 8; ++K) Start += "0=tehtava " + std::to_string(K) + "\r\n";
    const std::string Data = Dir.Write("data/Ormelin.ini", Start + "\r\n");
    const std::string Calendar = ICalendarFileName(Data), Archive = ArchiveFileNameOf(Data);
    const unsigned Seed = std::random_device{}();
    std::mt19937 Random(Seed);
    FixedClock Clock;
    std::vector<std::string> Listed;  // the list's texts after the last start
    std::vector<std::string> Archived;
    // Since the last check: the tasks done and added by the client, and the saver's reports
    // (round, last number).
    std::vector<std::string> Dones, News;
    std::vector<std::pair<long, long>> Reports;
    auto Check = [&](long Round) -> bool {
        // The next start, in a process of its own as each start is (its UIDs from a generator of
        // its own: a fork of a loop that had made UIDs would repeat them).
        const pid_t Starter = fork();
        if (Starter < 0) return false;
        if (Starter == 0) {
            FixedClock StartClock;
            StartUp(Data, "");
            TTaskList List(TTaskFiles{Data, ""});
            List.KeepICalendar(true);
            List.LoadTasks(true);
            List.ICalendar()->Wait();
            _exit(0);
        }
        int StartStatus = 0;
        waitpid(Starter, &StartStatus, 0);
        if (!WIFEXITED(StartStatus) || WEXITSTATUS(StartStatus) != 0) return false;
        std::vector<std::string> Texts = TaskTexts(ReadText(Data));
        auto Fail = [&](const std::string& Why) {
            std::fprintf(stderr, "round %ld (seed %u): %s\nlist:\n%s\narchive:\n%s\n", Round, Seed, Why.c_str(),
                         ReadText(Data).c_str(), ReadText(Archive).c_str());
            return false;
        };
        std::vector<std::string> Sorted = Texts;
        std::sort(Sorted.begin(), Sorted.end());
        if (std::adjacent_find(Sorted.begin(), Sorted.end()) != Sorted.end()) return Fail("a task doubled in the list");
        auto InList = [&](const std::string& T) { return std::count(Texts.begin(), Texts.end(), T); };
        auto IsDone = [&](const std::string& T) { return std::count(Dones.begin(), Dones.end(), T) > 0; };
        for (const std::string& T : Listed)
            if (!IsDone(T) && InList(T) != 1) return Fail("lost from the list: " + T);
        for (const std::string& T : News)
            if (InList(T) != 1) return Fail("the new task is not in the list: " + T);
        for (const std::string& T : Dones)
            if (InList(T) != 0) return Fail("the done task is still in the list: " + T);
        for (const auto& [Saver, Reported] : Reports)
            for (long N = 1; N <= Reported; ++N)
                if (InList("oma " + std::to_string(Saver) + "." + std::to_string(N)) != 1)
                    return Fail("a reported task is not in the list");
        Archived.insert(Archived.end(), Dones.begin(), Dones.end());
        Dones.clear();
        News.clear();
        Reports.clear();
        // Each done task once (one read may take several, in the file's order).
        std::vector<std::string> Lines = ArchiveTexts(Archive), Expected = Archived;
        std::sort(Lines.begin(), Lines.end());
        std::sort(Expected.begin(), Expected.end());
        if (Lines != Expected) return Fail("the archive does not hold each done task once");
        // The done tasks stay in the calendar as the client left them.
        if (!WholeCalendar(Calendar, static_cast<long>(Texts.size() + Archived.size())) ||
            Count(ReadText(Calendar), "STATUS:NEEDS-ACTION") != Texts.size() ||
            Count(ReadText(Calendar), "STATUS:COMPLETED") != Archived.size())
            return Fail("the calendar does not hold the list's tasks");
        Listed = Texts;
        return true;
    };
    if (!Check(0)) return 1;
    long KillsInRead = 0;
    for (long Round = 1; Round <= Rounds; ++Round) {
        // The outside client: one listed task done, one new task, the file replaced whole. Every
        // third round it changes the file once more before the next start: a start then finds the
        // record of a killed read and a file changed since.
        std::string Text = ReadText(Calendar);
        std::string Done;
        do Done = Listed[Random() % Listed.size()];
        while (std::count(Dones.begin(), Dones.end(), Done) > 0);
        const size_t At = Text.find("SUMMARY:" + Done + "\r\n");
        const size_t Status = Text.find("STATUS:NEEDS-ACTION", At);
        if (At == std::string::npos || Status == std::string::npos) {
            std::fprintf(stderr, "round %ld: %s is not in the calendar\n", Round, Done.c_str());
            return 1;
        }
        Text.replace(Status, 19, "STATUS:COMPLETED");
        const std::string New = "puhelin " + std::to_string(Round);
        const size_t End = Text.rfind("END:VCALENDAR");
        Text.insert(End,
                    "BEGIN:VTODO\r\nUID:puhelin-" + std::to_string(Round) + "\r\nSUMMARY:" + New + "\r\nEND:VTODO\r\n");
        if (!SafeWriteFile(Calendar, Text).Ok()) return 2;

        int Pipe[2];
        if (pipe2(Pipe, O_CLOEXEC) != 0) return 2;
        const pid_t Child = fork();
        if (Child < 0) return 2;
        if (Child == 0) {
            close(Pipe[0]);
            _exit(ReadSaver(Pipe[1], Data, Round));
        }
        close(Pipe[1]);
        std::string Pending;
        long Reported = 0;
        // Most rounds kill within the start, where the read is; some a little after the first
        // own save.
        if (Round % 4 != 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(Random() % 20000));
        } else {
            while (Reported == 0 && ReadReports(Pipe[0], Reported, Pending, false, 2000)) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(Random() % 5000));
        }
        if (!KillSaver(Child, Pipe[0], Round, Reported, Pending)) return 1;
        if (Reported == 0) ++KillsInRead;
        Dones.push_back(Done);
        News.push_back(New);
        Reports.emplace_back(Round, Reported);
        if (Round % 3 != 1 && !Check(Round)) return 1;
    }
    std::printf(
        "kill loop across reads of the calendar: %ld rounds, %zu tasks listed, %zu archived, none lost or doubled; "
        "%ld kills before the first own save (seed %u)\n",
        Rounds, Listed.size(), Archived.size(), KillsInRead, Seed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[2]) == "--ical-read") return ReadLoop(std::atol(argv[1]));
    if (argc == 5 && std::string(argv[1]) == "--saver") return Saver(1, argv[2], argv[3], std::atol(argv[4]));
    if (argc == 2) return Loop(std::atol(argv[1]), false, true);
    if (argc == 3 && std::string(argv[2]) == "--no-mirror") return Loop(std::atol(argv[1]), false, false);
    if (argc == 3 && std::string(argv[2]) == "--in-place") return Loop(std::atol(argv[1]), true, true);
    if (argc == 3 && std::string(argv[2]) == "--ical") {
        KeepCalendar = true;
        return Loop(std::atol(argv[1]), false, true);
    }
    std::fprintf(stderr, "usage: kill_loop ROUNDS [--no-mirror | --in-place | --ical | --ical-read]\n");
    return 2;
}
