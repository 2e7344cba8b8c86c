#include "framework/VornShellQt.h"

#include "lib/VornFilW32.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace {
// Names and arguments are the system's bytes, as the core reads and writes files by them.
QString FromSystem(const std::string& Bytes) { return QFile::decodeName(QByteArray::fromStdString(Bytes)); }

bool IsExecutableFile(const QString& Path) {
    const QFileInfo Info(Path);
    return Info.isFile() && Info.isExecutable();
}

// The program to start, or empty when File names none. A bare name is looked up on the search
// path only; without a folder it is otherwise a document in the current folder.
QString ProgramOf(const QString& File) {
    if (File.contains('/')) return IsExecutableFile(File) ? QFileInfo(File).absoluteFilePath() : QString();
    const QString Found = QStandardPaths::findExecutable(File);
    return IsExecutableFile(Found) ? Found : QString();
}
}  // namespace

void DesktopShellOpen(const std::string& File, const std::string& Params, int32_t /*ShowCmd*/) {
    if (File.empty()) return;
    const QString Name = FromSystem(File);
    const QString Program = ProgramOf(Name);
    if (!Program.isEmpty()) {
        QStringList Args;
        for (const std::string& A : SplitArguments(Params)) Args << FromSystem(A);
        if (QProcess::startDetached(Program, Args)) return;
        // An executable bit on a file that is no program (common on FAT drives): a document.
    }
    // An absolute file URL: a name beginning with "-" or holding "#" or ":" stays a file name.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(Name).absoluteFilePath()));
}

void InstallDesktopShellOpener() { SetShellOpener(DesktopShellOpen); }
