// VornShellQt: the desktop's opener behind ShellOpen.
#include "framework/VornShellQt.h"

#include "lib/VornFilW32.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace {
// Names and arguments are the system's bytes, as the core reads and writes files by them.
QString FromSystem(const std::string& Bytes) { return QFile::decodeName(QByteArray::fromStdString(Bytes)); }
}  // namespace

void DesktopShellOpen(const std::string& File, const std::string& Params, int32_t /*ShowCmd*/) {
    if (File.empty()) return;
    const QString Name = FromSystem(File);
    // The program-or-document decision is the core's, the same as its own opener's.
    if (IsProgram(File)) {
        QStringList Args;
        for (const std::string& A : SplitArguments(Params)) Args << FromSystem(A);
        if (QProcess::startDetached(Name, Args)) return;
        // An executable bit on a file that is no program (common on FAT drives): a document.
    }
    // An absolute file URL: a name beginning with "-" or holding "#" or ":" stays a file name.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(Name).absoluteFilePath()));
}

void InstallDesktopShellOpener() { SetShellOpener(DesktopShellOpen); }
