// The iCalendar file through the window: the menu row "iCalendar-tiedosto" and its setting, the
// file written from the start when the setting is on, and a file that cannot be written told
// once as a failed save is.
#include "forms/OrmelinU.h"
#include "forms/TodoEdit.h"
#include "lib/VornFiles.h"
#include "lib/VornWin.h"
#include "support/ScriptedMsgBox.h"
#include "support/WindowInput.h"
#include "support/ui/MainFormFixture.h"
#include "support/ui/dialogs_Input.h"
#include "tasks/ICalendar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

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

}  // namespace
