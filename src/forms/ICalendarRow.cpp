// OrmelinU, iCalendar file: the menu row "iCalendar-tiedosto", its start, its watch and its failures.
//
// The iCalendar file's menu row, its start, the watch that has the list take the file's changes
// from outside, and the messages when it cannot be written or read. What the file holds, how it
// is written and how its changes are taken is in the core (tasks/ICalendarFile.h,
// tasks/TaskList.h).
#include "forms/OrmelinU.h"

#include "framework/VornApp.h"
#include "lib/VornWin.h"
#include "tasks/ICalendarFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>

#include <sys/stat.h>

namespace {
// The file's identity, size and times (to the nanosecond), empty when there is none: a file that
// keeps them has not changed.
QString FileStamp(const std::string& File) {
    struct stat St;
    if (stat(File.c_str(), &St) != 0) return QString();
    return QString::asprintf("%llu %llu %lld %lld.%09ld %lld.%09ld", static_cast<unsigned long long>(St.st_dev),
                             static_cast<unsigned long long>(St.st_ino), static_cast<long long>(St.st_size),
                             static_cast<long long>(St.st_mtim.tv_sec), St.st_mtim.tv_nsec,
                             static_cast<long long>(St.st_ctim.tv_sec), St.st_ctim.tv_nsec);
}

// Sets a flag for a scope, also when it is left by an exception.
class TFlagScope {
public:
    explicit TFlagScope(bool& Flag) : Flag_(Flag) { Flag_ = true; }
    ~TFlagScope() { Flag_ = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& Flag_;
};
}  // namespace

void TMainForm::StartICalendar() {
    // The writer's thread tells this window through the application's event loop; a window
    // gone by then is told nothing.
    QPointer<TMainForm> Self(this);
    Tasks.OnICalendarWritten([Self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [Self] {
                if (Self) SafeCall([&Self] { Self->ReportICalendar(); });
            },
            Qt::QueuedConnection);
    });
    ICalendarWatch = new QFileSystemWatcher(this);
    ICalendarWatch->setObjectName("ICalendarWatch");
    connect(ICalendarWatch, &QFileSystemWatcher::fileChanged, this, [this] { ICalendarEvent(); });
    connect(ICalendarWatch, &QFileSystemWatcher::directoryChanged, this, [this] { ICalendarEvent(); });
    ICalendarSettle = new QTimer(this);
    ICalendarSettle->setObjectName("ICalendarSettle");
    ICalendarSettle->setSingleShot(true);
    ICalendarSettle->setInterval(ICalendarSettleTime);
    connect(ICalendarSettle, &QTimer::timeout, this, [this] { SafeCall([this] { ReadICalendarChanges(); }); });
    if (!ICalendarOn()) return;
    Tasks.KeepICalendar(true);
    WatchICalendar();
    // Written from the start, not only at the first showing: the load does it.
    QTimer::singleShot(0, this, [this] { SafeCall([this] { AppActivate(); }); });
}

void TMainForm::popICalendarClick() {
    const bool On = MenuItem("popICalendar")->isChecked();
    SetICalendarOn(On);
    try {
        Tasks.KeepICalendar(On);
    } catch (...) {
        WatchICalendar();
        throw;
    }
    WatchICalendar();
    // Turned on again: what the file took meanwhile comes in now.
    if (On) ReadICalendarChanges();
}

void TMainForm::ReportICalendar() {
    TICalendarWriter* Writer = Tasks.ICalendar();
    std::string Name;
    TSaveResult Result;
    // The same words as a save that failed ("Cannot create file <name>"); the log says why.
    if (Writer && Writer->TakeFailure(Name, Result)) ReportError("Cannot create file " + Name);
}

void TMainForm::WatchICalendar() {
    const std::string& Name = Tasks.Store().CalendarFile();
    if (!Tasks.ICalendarKept() || Name.empty()) {
        const QStringList Watched = ICalendarWatch->files() + ICalendarWatch->directories();
        if (!Watched.isEmpty()) ICalendarWatch->removePaths(Watched);
        ICalendarSettle->stop();
        return;
    }
    const QString File = QFile::decodeName(QByteArray::fromStdString(Name));
    const QString Folder = QFileInfo(File).absolutePath();
    if (!ICalendarWatch->directories().contains(Folder)) ICalendarWatch->addPath(Folder);
    if (!ICalendarWatch->files().contains(File) && QFileInfo::exists(File)) ICalendarWatch->addPath(File);
}

void TMainForm::ICalendarEvent() {
    if (!Tasks.ICalendarKept()) return;
    WatchICalendar();
    // Another file of the folder (the data file's save, its temporaries), or an event of a
    // change already read: nothing new to read.
    if (FileStamp(Tasks.Store().CalendarFile()) == ICalendarStamp_) return;
    ICalendarSettle->start();
}

void TMainForm::ReadICalendarChanges() {
    // Before the first load there is no list to take changes into; that load reads the file.
    if (!Tasks.ICalendarKept() || Tasks.LastLoad == 0) return;
    // A task dialog or a question open over the list, or a message of the last read on
    // screen: read once they have closed.
    if (Tasks.Busy() || ICalendarReading_) {
        ICalendarSettle->start();
        return;
    }
    TFlagScope Reading(ICalendarReading_);
    const QString File = QFile::decodeName(QByteArray::fromStdString(Tasks.Store().CalendarFile()));
    // The stamp before the read: a change that lands during it starts another.
    ICalendarStamp_ = FileStamp(Tasks.Store().CalendarFile());
    // The watch follows the file now there, also when a rename replaced the one watched.
    if (ICalendarWatch->files().contains(File)) ICalendarWatch->removePath(File);
    WatchICalendar();
    try {
        Tasks.ReadICalendar();
    } catch (...) {
        ReportICalendarProblem();
        throw;
    }
    ReportICalendarProblem();
}

void TMainForm::ReportICalendarProblem() {
    // One box at a time: one that comes while another is open waits until it has closed.
    if (ICalendarTelling_) return;
    TFlagScope Telling(ICalendarTelling_);
    std::string Text;
    while (Tasks.TakeICalendarProblem(Text)) ShowInfo("", Text);
}
