// The desktop opener behind ShellOpen: documents, folders and files that cannot be started go
// to the desktop's handler as one file URL; programs get their parameters as separate
// arguments, never read by a shell.
#include "framework/VornShellQt.h"
#include "lib/VornFilW32.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>

#include <string>
#include <vector>

#include <sys/stat.h>

// Receives what would have gone to the desktop's handler.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> Urls;
public slots:
    // Found at run time by the name "Open" given to setUrlHandler, so a new name here must be
    // changed in SetUp too.
    void Open(const QUrl& Url) { Urls.push_back(Url); }
};

namespace {

// Stands in for the desktop for the length of one test: file URLs go to Recorder, while programs
// are really started and leave their output in Dir.
class DesktopShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallDesktopShellOpener();
        QDesktopServices::setUrlHandler("file", &Recorder, "Open");
    }
    void TearDown() override {
        // Recorder dies with the fixture, so Qt must let go of it first; the empty opener keeps
        // this one from reaching later tests.
        QDesktopServices::unsetUrlHandler("file");
        SetShellOpener({});
    }
    std::string Executable(const std::string& Name, const std::string& Bytes) const {
        const std::string Path = Dir.Write(Name, Bytes);
        chmod(Path.c_str(), 0755);
        return Path;
    }
    // What the started program wrote, once it has written it.
    static std::string WaitFor(const std::string& Path) {
        QDeadlineTimer Deadline(10000);
        while (!Deadline.hasExpired()) {
            const std::string Text = TempDir::Read(Path);
            // The script prints its full stop last, so a text without one is not finished. After
            // ten seconds the text is returned as it stands, and the caller's comparison fails
            // with it shown.
            if (!Text.empty() && Text.back() == '.') return Text;
            QThread::msleep(20);
        }
        return TempDir::Read(Path);
    }

    TempDir Dir;
    TUrlRecorder Recorder;
};

TEST_F(DesktopShellTest, DocumentsAndFoldersGoToTheDesktopHandlerAsOneFile) {
    // Left unescaped in a URL, the # would start a fragment and cut the path off after "haku sivu
    // ".
    const std::string Page = Dir.Write("haku sivu #1 -x.htm", "<HTML></HTML>");
    const std::string Plain = Dir.Write("-muistio.txt", "x");
    Dir.Write("kansio/a.txt", "a");
    const std::string Folder = Dir.File("kansio");
    const struct {
        const char* Name;
        std::string File;
    } Cases[] = {{"page with blanks, # and -", Page}, {"leading dash", Plain}, {"folder", Folder}};
    for (const auto& C : Cases) {
        Recorder.Urls.clear();
        // The parameters are for programs only: the URL must hold the bare path, without them.
        ShellOpen(C.File, "ei ohjelmalle", smNormal);
        ASSERT_EQ(Recorder.Urls.size(), 1u) << C.Name;
        EXPECT_TRUE(Recorder.Urls[0].isLocalFile()) << C.Name;
        EXPECT_EQ(Recorder.Urls[0].toLocalFile().toStdString(), C.File) << C.Name;
    }
}

TEST_F(DesktopShellTest, RelativeDocumentIsNamedFromTheCurrentFolder) {
    Dir.Write("sivu.htm", "<HTML></HTML>");
    const QString Before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(Dir.Path())));
    ShellOpen("sivu.htm", "", smNormal);
    // Back to the old folder before the checks, as a failing ASSERT_EQ would leave the later tests
    // in a folder that is about to go.
    QDir::setCurrent(Before);
    ASSERT_EQ(Recorder.Urls.size(), 1u);
    EXPECT_EQ(Recorder.Urls[0].toLocalFile().toStdString(), Dir.File("sivu.htm"));
}

TEST_F(DesktopShellTest, ProgramGetsItsParametersAsArgumentsWithoutAShell) {
    const std::string Out = Dir.File("out.txt");
    // The script puts each argument in brackets, so that the borders between them show. It writes
    // to a .tmp file and renames it when done, so out.txt appears only with its whole text.
    const std::string Script =
        Executable("ohjelma.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + Out +
                                     ".tmp'\n"
                                     "printf . >> '" +
                                     Out + ".tmp'\nmv '" + Out + ".tmp' '" + Out + "'\n");
    // Blanks part the arguments and quotes hold "b c" together, which makes four. A shell would
    // have run id, ended the command at the semicolon and replaced the * with file names.
    ShellOpen(Script, "a  \"b c\" $(id);echo *", smNormal);
    EXPECT_EQ(WaitFor(Out), "[a][b c][$(id);echo][*].");
    EXPECT_TRUE(Recorder.Urls.empty());
}

TEST_F(DesktopShellTest, ExecutableFileThatIsNoProgramOpensAsADocument) {
    // An executable bit on a page, as files on a FAT drive have: it cannot be started.
    const std::string Page = Executable("sivu.htm", "<HTML></HTML>\n");
    ShellOpen(Page, "", smNormal);
    // Checked right after the call, without waiting: the failed start must be noticed, and the
    // page handed on, before ShellOpen returns.
    ASSERT_EQ(Recorder.Urls.size(), 1u);
    EXPECT_EQ(Recorder.Urls[0].toLocalFile().toStdString(), Page);
}

TEST_F(DesktopShellTest, EmptyNameOpensNothing) {
    ShellOpen("", "x", smNormal);
    EXPECT_TRUE(Recorder.Urls.empty());
}

}  // namespace

#include "test_VornShellQt.moc"
