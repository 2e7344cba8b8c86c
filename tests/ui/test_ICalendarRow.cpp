// The iCalendar file through the window: the menu row "iCalendar-tiedosto" and its setting, the
// file written from the start when the setting is on, a file that cannot be written told once as
// a failed save is, and the file's changes from outside taken once they have settled.
#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "lib/VornFiles.h"
#include "lib/VornWin.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedMsgBox.h"
#include "support/WindowInput.h"
#include "support/ui/MainFormFixture.h"
#include "support/ui/dialogs_Input.h"
#include "tasks/ICalendar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const TwoTasks = "[ToDo]\r\n0=Soita\r\n20.06.2024=Kokous\r\n";

class ICalendarRowTest : public MainFormFixture {
protected:
    std::string Settings() const { return TempDir::Exists(SettingsFileName) ? TempDir::Read(SettingsFileName) : ""; }
    std::string Calendar() const { return TempDir::Read(Dir.File("data.ics")); }
    bool CalendarHas(const std::string& Text) const { return Calendar().find(Text) != std::string::npos; }
    // "Lisää tehtävä" with the text, accepted.
    void AddTask(const char* Text) {
        ModalAnswer Dialog([Text](QWidget* Modal) {
            auto* D = qobject_cast<TTodoForm*>(Modal);
            ASSERT_NE(D, nullptr);
            Part<QLineEdit>(D, "TodoEdit")->setText(QString::fromUtf8(Text));
            Part<QPushButton>(D, "OkBtn")->click();
        });
        Command("popAddTodo");
    }
};

TEST_F(ICalendarRowTest, TheRowTurnsTheFileOnAndOff) {
    MakeActiveForm(TwoTasks);
    emit PopupMenu()->aboutToShow();
    EXPECT_TRUE(Item("popICalendar")->isCheckable());
    EXPECT_FALSE(Item("popICalendar")->isChecked()) << "off by default";
    AddTask("Ilman");
    EXPECT_FALSE(TempDir::Exists(Dir.File("data.ics")));
    EXPECT_EQ(TempDir::Read(Dir.File("data.ini")).find("[ToDoUID]"), std::string::npos);

    Command("popICalendar");  // on: the file at once
    EXPECT_NE(Settings().find("iCalendar=1\r\n"), std::string::npos) << Settings();
    EXPECT_TRUE(WaitUntil([&] { return CalendarHas("SUMMARY:Kokous\r\n"); })) << Calendar();
    EXPECT_TRUE(CalendarHas("SUMMARY:Soita\r\n"));
    EXPECT_NE(TempDir::Read(Dir.File("data.ini")).find("[ToDoUID]"), std::string::npos);
    AddTask("Uusi");
    EXPECT_TRUE(WaitUntil([&] { return CalendarHas("SUMMARY:Uusi\r\n"); })) << Calendar();
    emit PopupMenu()->aboutToShow();
    EXPECT_TRUE(Item("popICalendar")->isChecked());

    Command("popICalendar");  // off: nothing more is written
    EXPECT_NE(Settings().find("iCalendar=0\r\n"), std::string::npos) << Settings();
    const std::string Before = Calendar();
    AddTask("Kolmas");
    EXPECT_NE(TempDir::Read(Dir.File("data.ini")).find("=Kolmas\r\n"), std::string::npos);
    EXPECT_EQ(Calendar(), Before);
    emit PopupMenu()->aboutToShow();
    EXPECT_FALSE(Item("popICalendar")->isChecked());
}

TEST_F(ICalendarRowTest, StartedWithTheSettingOnTheFileIsWrittenFromTheStart) {
    Dir.Write("Ormelin.ini", "[Asetukset]\r\niCalendar=1\r\n");
    TMainForm& F = MakeForm(TwoTasks);
    EXPECT_FALSE(F.isVisible());
    EXPECT_TRUE(WaitUntil([&] { return CalendarHas("SUMMARY:Kokous\r\n"); })) << Calendar();
    EXPECT_TRUE(F.TaskList().ICalendarKept());
    EXPECT_NE(Settings().find("[Asetukset]\r\niCalendar=1\r\n"), std::string::npos) << Settings();
}

TEST_F(ICalendarRowTest, AFileThatCannotBeWrittenIsToldOnceAsAFailedSave) {
    const std::string Name = Dir.File("data.ics");
    ASSERT_EQ(mkdir(Name.c_str(), 0700), 0);  // a folder where the file should be
    Dir.Write("Ormelin.ini", "[Asetukset]\r\niCalendar=1\r\n");
    ScriptedMsgBox Boxes;
    Boxes.Answer(IDOK);
    MakeActiveForm(TwoTasks);
    EXPECT_TRUE(WaitUntil([&] { return Boxes.Shown().size() == 1; }));
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, "Cannot create file " + Name);
    AddTask("Uusi");  // the data file is saved; no second box while the file fails
    WaitUntil([] { return false; }, 300);
    EXPECT_NE(TempDir::Read(Dir.File("data.ini")).find("=Uusi\r\n"), std::string::npos);
    EXPECT_EQ(Boxes.Shown().size(), 1u);
    ASSERT_EQ(rmdir(Name.c_str()), 0);
    AddTask("Toinen");
    EXPECT_TRUE(WaitUntil([&] { return CalendarHas("SUMMARY:Toinen\r\n"); }));
    EXPECT_EQ(Boxes.Shown().size(), 1u);
}

// The file changed from outside while the program runs, as a sync tool changes it: the new
// content written beside it and renamed over it.
class ICalendarWatchTest : public ICalendarRowTest {
protected:
    // The event loop runs for a while.
    static void Idle(int Ms) {
        WaitUntil([] { return false; }, Ms);
    }
    void SetUp() override {
        ICalendarRowTest::SetUp();
        Dir.Write("Ormelin.ini", "[Asetukset]\r\niCalendar=1\r\n");
        MakeActiveForm(TwoTasks);
        ASSERT_TRUE(WaitUntil([&] { return CalendarHas("SUMMARY:Kokous\r\n"); })) << Calendar();
        Settle = Part<QTimer>(Form, "ICalendarSettle");
        // The events of the program's own first write have settled.
        Idle(200);
        WaitUntil([&] { return !Settle->isActive(); });
        Written = Calendar();
    }
    void Sync(const std::string& Bytes) {
        Dir.Write(".data.ics.sync", Bytes);
        ASSERT_EQ(std::rename(Dir.File(".data.ics.sync").c_str(), Dir.File("data.ics").c_str()), 0);
    }
    // The file (the program's first one unless given) with one more task, due on Due (none: undated).
    std::string WithTask(const std::string& Summary, std::string Bytes = std::string(),
                         const std::string& Due = "20240620") const {
        if (Bytes.empty()) Bytes = Written;
        Bytes.insert(Bytes.rfind("END:VCALENDAR"),
                     "BEGIN:VTODO\r\nUID:puhelin-" + Summary + "\r\nDTSTAMP:20240615T080000Z\r\nSUMMARY:" + Summary +
                         "\r\n" + (Due.empty() ? "" : "DUE;VALUE=DATE:" + Due + "\r\n") + "END:VTODO\r\n");
        return Bytes;
    }
    bool Listed(const std::string& Text) const {
        const auto& L = Form->TaskList().Lines();
        return std::any_of(L.begin(), L.end(),
                           [&](const std::string& Line) { return Line.find(Text) != std::string::npos; });
    }

    // The program's record of its last write lives in the user's cache folder.
    ScopedEnv Cache{"XDG_CACHE_HOME", Dir.File("cache")};
    QTimer* Settle = nullptr;
    std::string Written;
};

TEST_F(ICalendarWatchTest, AChangeIsTakenOnceItHasSettledAndNotUnderAnOpenDialog) {
    EXPECT_EQ(Settle->interval(), 1000);
    EXPECT_TRUE(Settle->isSingleShot());
    Sync(WithTask("Puhelimesta"));
    ASSERT_TRUE(WaitUntil([&] { return Settle->isActive(); }));
    EXPECT_FALSE(Listed("Puhelimesta")) << "read before the file settled";

    // The settle time passes while the task dialog is open: the list stays as it is under it,
    // and takes the change once the dialog has closed.
    ModalAnswer Dialog([&](QWidget* Modal) {
        Expire(Settle);
        EXPECT_FALSE(Listed("Puhelimesta")) << "the list changed under the dialog";
        EXPECT_EQ(Form->TaskList().Count(), 2);
        Part<QPushButton>(Modal, "CancelBtn")->click();
    });
    Command("popAddTodo");
    EXPECT_TRUE(Settle->isActive()) << "the read was dropped, not put off";
    Expire(Settle);
    EXPECT_TRUE(Listed("Puhelimesta"));
    EXPECT_EQ(Form->TaskList().Count(), 3);
    EXPECT_NE(TempDir::Read(Dir.File("data.ini")).find("20.06.2024=Puhelimesta\r\n"), std::string::npos);
}

TEST_F(ICalendarWatchTest, ATaskTakenFromTheFileLeavesTheSelectionOnTheChosenTask) {
    ListBox()->selectionModel()->setCurrentIndex(ListBox()->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(Form->SelectedIndex(), 1);
    Sync(WithTask("Ylimmaiseksi", Written, ""));  // undated: goes on top
    ASSERT_TRUE(WaitUntil([&] { return Settle->isActive(); }));
    Expire(Settle);
    ASSERT_TRUE(Listed("Ylimmaiseksi"));
    ASSERT_EQ(Form->SelectedIndex(), 2);
    EXPECT_NE(Form->TaskList().Line(2).find("Kokous"), std::string::npos) << Form->TaskList().Line(2);
}

TEST_F(ICalendarWatchTest, ABurstOfChangesIsReadOnceAndABadFileToldOnce) {
    ScriptedMsgBox Boxes;
    Boxes.Answer(IDOK);
    // Three contents one after the other, each of them bad in its own way: a read per event would
    // tell each.
    const std::string Bad[] = {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", "ei kalenteri\r\n",
                               Written.substr(0, Written.size() / 2)};
    for (const std::string& Bytes : Bad) {
        Sync(Bytes);
        ASSERT_TRUE(WaitUntil([&] { return Settle->isActive(); }));
        Idle(100);
    }
    EXPECT_TRUE(Boxes.Shown().empty()) << "told before the file settled";
    ASSERT_TRUE(WaitUntil([&] { return Boxes.Shown().size() == 1; }));
    EXPECT_EQ(Boxes.Shown()[0].Flags & MB_ICONINFORMATION, MB_ICONINFORMATION);
    EXPECT_FALSE(Boxes.Shown()[0].Text.empty());
    // The file is left as it was, and no event more tells it again.
    Idle(300);
    EXPECT_EQ(Calendar(), Bad[2]);
    Expire(Settle);
    EXPECT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Form->TaskList().Count(), 2);
}

TEST_F(ICalendarWatchTest, TheProgramsOwnWriteChangesNothingAndOffNothingIsWatched) {
    AddTask("Uusi");
    ASSERT_TRUE(WaitUntil([&] { return CalendarHas("SUMMARY:Uusi\r\n"); }));
    const std::string Data = TempDir::Read(Dir.File("data.ini"));
    const std::string Ics = Calendar();
    // Its events read the file once, which changes nothing and starts no read more.
    ASSERT_TRUE(WaitUntil([&] { return Settle->isActive(); }));
    EXPECT_TRUE(WaitUntil([&] { return !Settle->isActive(); }));
    Idle(300);
    EXPECT_FALSE(Settle->isActive()) << "the read's own effects started another";
    EXPECT_EQ(TempDir::Read(Dir.File("data.ini")), Data);
    EXPECT_EQ(Calendar(), Ics);

    emit PopupMenu()->aboutToShow();
    Command("popICalendar");  // off
    auto* Watch = Part<QFileSystemWatcher>(Form, "ICalendarWatch");
    EXPECT_TRUE(Watch->files().isEmpty() && Watch->directories().isEmpty());
    Sync(WithTask("Puhelimesta"));
    Idle(300);
    EXPECT_FALSE(Settle->isActive());
    EXPECT_FALSE(Listed("Puhelimesta"));

    emit PopupMenu()->aboutToShow();
    Command("popICalendar");  // on again: the change taken, and watched again
    EXPECT_TRUE(WaitUntil([&] { return Listed("Puhelimesta"); }));
    EXPECT_FALSE(Watch->directories().isEmpty());
    Idle(300);
    WaitUntil([&] { return !Settle->isActive(); });
    Sync(WithTask("Toisesta", Calendar()));
    ASSERT_TRUE(WaitUntil([&] { return Settle->isActive(); }));
    Expire(Settle);
    EXPECT_TRUE(Listed("Toisesta")) << TempDir::Read(Dir.File("data.ini"));
}

}  // namespace
