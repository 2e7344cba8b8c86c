// The menu commands' windows: "&Tänään" and the about box of "Tieto&a ohjelmasta".
#include "forms/MenuCommands.h"

#include "forms/OrmelinU.h"
#include "framework/VornText.h"
#include "support/FixedClock.h"
#include "support/ui/dialogs_Input.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

TEST(AboutTest, BoxShowsTheTextPlainWithOneOkButton) {
    // If the box took its text as rich text, the b tags would vanish from it. The \xe4 bytes are ä
    // in code page 1252, so the comparison through FromQ covers the conversion too.
    const std::string DataFile = "/tmp/<b>teht\xe4v\xe4t</b>.ini";
    QString Text, Title;
    int Buttons = 0;
    Qt::TextFormat Format = Qt::AutoText;
    // Has to exist before ShowAbout is called, since the modal box holds that call until the
    // handler clicks Ok. The values are copied out here for the checks made after the box has
    // closed.
    ModalAnswer Read([&](QWidget* Modal) {
        auto* Box = qobject_cast<QMessageBox*>(Modal);
        ASSERT_NE(Box, nullptr);
        Text = Box->text();
        Title = Box->windowTitle();
        Format = Box->textFormat();
        Buttons = static_cast<int>(Box->buttons().size());
        EXPECT_EQ(Box->icon(), QMessageBox::Information);
        Box->button(QMessageBox::Ok)->click();
    });
    ShowAbout(nullptr, DataFile, "");
    EXPECT_EQ(FromQ(Text), AboutText(DataFile, ""));
    EXPECT_EQ(Title, "Tietoja");
    EXPECT_EQ(Format, Qt::PlainText);
    EXPECT_EQ(Buttons, 1);
}

TEST(TodayTest, SelectsTodayAndTheFirstLineOnlyWhenTheListHasTheFocus) {
    FixedClock Clock;
    QWidget Window;
    auto* Calendar = new QCalendarWidget(&Window);
    auto* List = new QListWidget(&Window);
    auto* Other = new QListWidget(&Window);
    auto* Layout = new QVBoxLayout(&Window);
    Layout->addWidget(Calendar);
    Layout->addWidget(List);
    Layout->addWidget(Other);
    List->addItems({"   :eka", "   :toka", "   :kolmas"});
    Window.show();
    QApplication::setActiveWindow(&Window);

    // Both start away from their targets, so a move of either one shows.
    Calendar->setSelectedDate(QDate(2024, 1, 2));
    List->setCurrentRow(2);
    // With the focus on another list the date still moves to 15.6.2024, but the row stays at 2.
    Other->setFocus();
    GoToToday(Calendar, List);
    EXPECT_EQ(Calendar->selectedDate(), QDate(2024, 6, 15));
    EXPECT_EQ(List->currentRow(), 2);

    List->setFocus();
    GoToToday(Calendar, List);
    EXPECT_EQ(List->currentRow(), 0);
}

TEST(TodayTest, SerialsAndCalendarDatesMeetAtWholeDays) {
    // 0.75 of a day is 18:00; the fraction is dropped, not rounded up to the 16th.
    EXPECT_EQ(QDateOf(EncodeDate(2024, 6, 15) + 0.75), QDate(2024, 6, 15));
    EXPECT_EQ(DateOfQDate(QDate(2024, 2, 29)), EncodeDate(2024, 2, 29));
    // Day 0 of the serials is 30.12.1899.
    EXPECT_EQ(QDateOf(0), QDate(1899, 12, 30));
}

}  // namespace
