/*
 * Sets up a known screen, tray and settings file for each test, and undoes them afterwards. A test
 * makes the window with MakeForm or MakeActiveForm, then steers it through keys and commands. The
 * view helpers step the same command until the wanted panels show, and fail the test if they never
 * do.
 */
#include "support/ui/MainFormFixture.h"

#include "forms/TodoEdit.h"
#include "forms/TxtForm.h"
#include "framework/VornForms.h"
#include "framework/VornScreen.h"
#include "framework/VornTrayForm.h"
#include "lib/VornFiles.h"
#include "support/WindowInput.h"

#include <QApplication>

void MainFormFixture::SetUp() {
    SetScreenSize(1920, 1080);
    SetTrayAvailability(1);
    SavedSettingsFileName_ = SettingsFileName;
    // The settings file holds the placements, as in the program.
    SettingsFileName = Dir.File("Ormelin.ini");
}

void MainFormFixture::TearDown() {
    // The forms go first, while the screen, tray and settings file name they were made under still
    // apply.
    DropForms();
    SetScreenSize(0, 0);
    SetTrayAvailability(-1);
    SetCompositorPlacement(-1);
    SettingsFileName = SavedSettingsFileName_;
}

TMainForm& MainFormFixture::MakeForm(const std::string& Data) {
    // Empty data leaves the file alone, so a test can write data.ini itself beforehand.
    if (!Data.empty()) Dir.Write("data.ini", Data);
    Form = new TMainForm(TTaskFiles{Dir.File("data.ini"), ""});
    return *Form;
}

TMainForm& MainFormFixture::MakeActiveForm(const std::string& Data) {
    MakeForm(Data);
    // The task dialog exists before activation, so code run from there on finds it.
    TodoForm = new TTodoForm;
    ActivateWindow(Form);
    EXPECT_EQ(QApplication::activeWindow(), Form);
    // The program's first activation loads the tasks.
    RunApplicationOnActivate();
    return *Form;
}

void MainFormFixture::DropForms() {
    delete Form;
    // Cleared pointers make a second call harmless, as when a test drops its forms and TearDown
    // follows.
    Form = nullptr;
    delete TodoForm;
    TodoForm = nullptr;
    // Made by the archive command at its first use.
    delete TextViewForm;
    TextViewForm = nullptr;
}

void MainFormFixture::Key(int Code, Qt::KeyboardModifiers Modifiers, const QString& Text) {
    // With no focused child the key goes to the window itself.
    SendKey(Form->focusWidget() ? Form->focusWidget() : Form, Code, Modifiers, Text);
}

void MainFormFixture::ShowTaskList() {
    // Three steps go once round the views. From the date panel two are enough: month, then task
    // list. The check comes before each step, so a view already shown is kept.
    for (int I = 0; I < 3 && !(PanelTodoShown() && !PanelDateShown()); ++I) Command("popVaihda");
    EXPECT_TRUE(PanelTodoShown() && !PanelDateShown()) << "the task list view";
}

void MainFormFixture::ShowMonth() {
    // The month view is the one with both panels hidden.
    for (int I = 0; I < 3 && (PanelTodoShown() || PanelDateShown()); ++I) Command("popVaihda");
    EXPECT_TRUE(Form->MonthViewActive()) << "the month view";
}

void MainFormFixture::ShowDatePanel() {
    for (int I = 0; I < 3 && !(PanelDateShown() && !PanelTodoShown()); ++I) Command("popVaihda");
    EXPECT_TRUE(PanelDateShown() && !PanelTodoShown()) << "the date panel view";
}

void MainFormFixture::SelectDate(TDateTime Date) { MonthCalendar()->setSelectedDate(QDateOf(Date)); }
