// TaskStore: the files the tasks are kept in (data file, mirror, archive, iCalendar file) and the mirror steps.
#include "tasks/TaskStore.h"

#include "lib/VornFiles.h"
#include "rtl/MemIniFile.h"
#include "rtl/SafeWrite.h"
#include "tasks/ICalendar.h"
#include "tasks/Todo.h"

#include <cstring>
#include <string_view>
#include <vector>

#include <sys/stat.h>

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

// Raises the load's own error for the first entry of [ToDo] that the load could not read.
void CheckTaskSection(const std::string& Bytes) {
    std::vector<std::string_view> Entries;
    IniSectionOf(Bytes, TodoSection, Entries);
    TTodo Todo;
    for (std::string_view Entry : Entries) Todo.FromTaskEntry(Entry);
}

}  // namespace

std::string BackupFileName(const std::string& FileName) { return FileName.empty() ? FileName : FileName + ".bak"; }

std::string ArchiveFileNameOf(const std::string& DataFile) {
    // Only a dot in the file's own name starts its ending: a data file without one in a folder
    // such as ~/.config/ormelo gets tasks.log beside it, not a ".log" file in the home folder.
    const auto Slash = DataFile.rfind('/');
    const auto Dot = DataFile.rfind('.');
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return DataFile + ".log";
    return ChangeExtension(DataFile, ".log");
}

std::string MirrorNotWrittenText(const std::string& Mirror, const std::string& DataFile) {
    return "Peilitiedostoon\n" + Mirror + "\nei voitu kirjoittaa. Uusimmat teht\xE4v\xE4t ovat vain tiedostossa\n" +
           DataFile;
}

std::string MirrorBackedUpText(const std::string& Mirror, const std::string& Backup) {
    return "Peilitiedostossa\n" + Mirror + "\noli muita teht\xE4vi\xE4. Ne on tallessa tiedostossa\n" + Backup;
}

void TTaskStore::Tell(TTaskNotice::TKind Kind, std::string Text) const {
    if (!Notices_) return;
    TTaskNotice Notice;
    Notice.Kind = Kind;
    Notice.Text = std::move(Text);
    Notices_->Tell(Notice);
}

TTaskStore::TTaskStore(TTaskFiles Files)
    : Files_(std::move(Files)),
      Archive_(ArchiveFileNameOf(Files_.Data)),
      CalendarFile_(Files_.Data.empty() ? std::string() : ICalendarFileName(Files_.Data)) {}

void TTaskStore::KeepCalendar(bool On) {
    if (On == CalendarKept()) return;
    if (!On || CalendarFile_.empty()) {
        Calendar_.reset();
        return;
    }
    Calendar_ = std::make_unique<TICalendarSync>(CalendarFile_, Files_.Data, Archive_);
    Calendar_->Writer().SetOnDone(CalendarDone_);
}

void TTaskStore::OnCalendarWritten(std::function<void()> Done) {
    CalendarDone_ = std::move(Done);
    if (Calendar_) Calendar_->Writer().SetOnDone(CalendarDone_);
}

void TTaskStore::WriteCalendar(std::shared_ptr<const std::vector<std::string>> UidLines) {
    if (Calendar_) Calendar_->Write(std::move(UidLines));
}

// Both folders are there and the two names are two files.
bool TTaskStore::BothPlaces() const {
    const std::string &Data = Files_.Data, &Mirror = Files_.Mirror;
    if (Data.empty() || Mirror.empty()) return false;
    if (!DirFound(DirNameOf(Mirror)) || !DirFound(DirNameOf(Data))) return false;
    // A mirror named through a link or another spelling of the data file's path: copying a
    // file over itself gains nothing and risks it.
    return !SameFile(Data, Mirror);
}

// Notes that the mirror holds Bytes now.
void TTaskStore::RememberMirror(const std::string& Bytes) {
    Known_.File = TFileIdentity::Of(Files_.Mirror);
    Known_.Known = Known_.File.Exists;
    Known_.Sum = ContentChecksum(Bytes);
    Known_.Size = Bytes.size();
}

// The mirror is the very file this store last left there, untouched since.
bool TTaskStore::MirrorUntouched() const { return Known_.Known && TFileIdentity::Of(Files_.Mirror) == Known_.File; }

// The content is what this store last left in the mirror.
bool TTaskStore::KnownContent(const std::string& Bytes) const {
    return Known_.Known && Known_.Size == Bytes.size() && Known_.Sum == ContentChecksum(Bytes);
}

void TTaskStore::MirrorWritten(const std::string& Bytes) {
    RememberMirror(Bytes);
    MirrorFailureTold_ = false;
}

void TTaskStore::MirrorNotWritten() {
    // Once: a load a minute and every save would otherwise say it again.
    if (MirrorFailureTold_) return;
    MirrorFailureTold_ = true;
    Tell(TTaskNotice::TKind::MirrorNotWritten, MirrorNotWrittenText(Files_.Mirror, Files_.Data));
}

int32_t TTaskStore::MirrorDirection() const {
    const std::string &Data = Files_.Data, &Mirror = Files_.Mirror;
    if (Data.empty()) return 0;
    if (Mirror.empty()) return 0;
    if (!DirFound(DirNameOf(Mirror))) return 0;
    if (!DirFound(DirNameOf(Data))) return 0;
    if (!FileFound(Mirror)) return -1;
    if (!FileFound(Data)) return 1;
    // An empty file (a first start with the stick out) never wins over one with content.
    const bool DataEmpty = SizeOf(Data) == 0, MirrorEmpty = SizeOf(Mirror) == 0;
    if (DataEmpty != MirrorEmpty) return DataEmpty ? 1 : -1;
    if (ModificationStep(Data) < ModificationStep(Mirror)) return 1;
    return -1;
}

void TTaskStore::SyncMirror() {
    const int32_t Direction = MirrorDirection();
    if (Direction == 0 || !BothPlaces()) return;
    const bool ToMirror = Direction == -1;
    const std::string& Source = ToMirror ? Files_.Data : Files_.Mirror;
    const std::string& Dest = ToMirror ? Files_.Mirror : Files_.Data;

    std::string Bytes;
    uint32_t Mode = 0;
    if (!ToMirror) {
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

    // Keep what is replaced, when there is something to keep; without that backup, no copy. A
    // data file that could not be replaced is left to the save, which reports its own failure.
    std::string Old;
    uint32_t OldMode = 0;
    if (FileFound(Dest)) {
        const bool BackedUp = ReadSource(Dest, Old, OldMode) &&
                              (Old.empty() || Old == Bytes || SafeWriteFile(BackupFileName(Dest), Old, OldMode).Ok());
        if (!BackedUp) {
            if (ToMirror) MirrorNotWritten();
            return;
        }
    }
    if (!SafeWriteFile(Dest, Bytes, Mode)) {
        if (ToMirror) MirrorNotWritten();
        return;
    }
    // Either way the mirror now holds these bytes.
    if (ToMirror)
        MirrorWritten(Bytes);
    else
        RememberMirror(Bytes);
}

bool TTaskStore::UpdateMirror() {
    if (!BothPlaces()) return false;
    const std::string& Mirror = Files_.Mirror;
    std::string Bytes;
    uint32_t Mode = 0;
    // A data file that cannot be read just after its save leaves the mirror to the next save.
    if (!ReadSource(Files_.Data, Bytes, Mode)) return false;
    if (Bytes.empty() && SizeOf(Mirror) > 0) return false;
    // A mirror that changed since this store last left it there may hold what nobody else has.
    bool BackedUp = false;
    if (FileFound(Mirror) && !MirrorUntouched()) {
        std::string Old;
        uint32_t OldMode = 0;
        if (!ReadSource(Mirror, Old, OldMode)) {
            MirrorNotWritten();
            return false;
        }
        if (!Old.empty() && Old != Bytes && !KnownContent(Old)) {
            if (!SafeWriteFile(BackupFileName(Mirror), Old, OldMode)) {
                MirrorNotWritten();
                return false;
            }
            BackedUp = true;
        }
    }
    if (SafeWriteFile(Mirror, Bytes, Mode))
        MirrorWritten(Bytes);
    else
        MirrorNotWritten();
    return BackedUp;
}
