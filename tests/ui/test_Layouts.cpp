// Where the main window's parts end up in each layout, view and year view: the parts lie
// inside the window without covering each other, and the month widgets that can be seen show
// whole months in order from the selected date's month.
#include "forms/MonthGrid.h"
#include "forms/OrmelinU.h"
#include "framework/VornScreen.h"
#include "support/ui/MainFormFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

class LayoutsTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeForm().show();
    }

    // The part's rectangle in the window's client coordinates.
    QRect Place(QWidget* W) const { return QRect(W->mapTo(Form, QPoint(0, 0)), W->size()); }

    // The month widgets on display: each visible, whole (not below a month's minimum), inside
    // the calendar area, none over another, the first showing the month of First (June 2024
    // unless told) and the others the months after it in order. Hidden cells are not shown.
    void ExpectMonths(int Count, const std::string& Where, QDate First = QDate(2024, 6, 1)) const {
        SCOPED_TRACE(Where);
        const TMonthGrid* G = MonthGrid();
        ASSERT_EQ(G->VisibleMonths(), Count);
        const QSize Month = MonthCalendar()->minimumSizeHint();
        std::vector<QRect> Seen;
        for (int I = 0; I < Count; ++I) {
            QCalendarWidget* Cal = G->Cell(I);
            const QDate Expected = First.addMonths(I);
            EXPECT_TRUE(Cal->isVisible()) << "month " << I;
            EXPECT_EQ(Cal->yearShown(), Expected.year()) << "month " << I;
            EXPECT_EQ(Cal->monthShown(), Expected.month()) << "month " << I;
            const QRect R = Cal->geometry();
            EXPECT_TRUE(G->rect().contains(R)) << "month " << I << " outside the calendar area";
            EXPECT_GE(R.width(), Month.width()) << "month " << I << " cut";
            EXPECT_GE(R.height(), Month.height()) << "month " << I << " cut";
            for (const QRect& Other : Seen) EXPECT_FALSE(R.intersects(Other)) << "month " << I << " overlaps";
            Seen.push_back(R);
        }
        // The cells beyond those are hidden.
        for (QCalendarWidget* Cal : G->findChildren<QCalendarWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            bool Shown = false;
            for (int I = 0; I < Count; ++I) Shown = Shown || G->Cell(I) == Cal;
            if (!Shown) {
                EXPECT_FALSE(Cal->isVisible()) << Cal->objectName().toStdString();
            }
        }
    }

    // Side by side: all three parts visible, inside the window, none over another, in the
    // layout's order (top to bottom or left to right), and together filling the window.
    void ExpectSideBySide(bool Vertical, const std::string& Where) const {
        SCOPED_TRACE(Where);
        QWidget* Parts[] = {PanelDate(), MonthGrid(), PanelTodo()};
        const QRect Client = Form->rect();
        for (QWidget* W : Parts) {
            EXPECT_TRUE(W->isVisible()) << W->objectName().toStdString();
            EXPECT_TRUE(Client.contains(Place(W))) << W->objectName().toStdString() << " outside the window";
        }
        const QRect D = Place(PanelDate()), M = Place(MonthGrid()), T = Place(PanelTodo());
        EXPECT_FALSE(D.intersects(M));
        EXPECT_FALSE(M.intersects(T));
        EXPECT_FALSE(D.intersects(T));
        if (Vertical) {
            EXPECT_EQ(D.height(), 160);
            EXPECT_EQ(T.height(), 143);
            EXPECT_EQ(D.top(), 0);
            EXPECT_EQ(M.top(), D.bottom() + 1);
            EXPECT_EQ(T.top(), M.bottom() + 1);
            EXPECT_EQ(T.bottom(), Client.bottom());
            for (const QRect& R : {D, M, T}) EXPECT_EQ(R.width(), Client.width());
        } else {
            EXPECT_EQ(D.width(), 162);
            EXPECT_EQ(T.width(), 161);
            EXPECT_EQ(D.left(), 0);
            EXPECT_EQ(M.left(), D.right() + 1);
            EXPECT_EQ(T.left(), M.right() + 1);
            EXPECT_EQ(T.right(), Client.right());
            for (const QRect& R : {D, M, T}) EXPECT_EQ(R.height(), Client.height());
        }
        EXPECT_TRUE(ListBox()->isVisible());
        EXPECT_EQ(ListBox()->size(), PanelTodo()->size());
    }

    // The date panel's labels: centred in the panel (the alarm mark and the clock as one row),
    // each as wide as its text at least, clear of the panel's edges, at their design heights.
    void ExpectDatePanelCentred(const std::string& Where) const {
        SCOPED_TRACE(Where);
        Tick();
        const QWidget* Panel = PanelDate();
        ASSERT_TRUE(Panel->isVisible());
        const int Middle2 = Panel->width();  // twice the panel's middle
        const struct {
            QLabel* Label;
            int Top, Height;
        } Rows[] = {{Label("LabelDate"), 0, 65}, {Label("LabelDay"), 67, 32}, {Label("LabelTime"), 104, 40}};
        for (const auto& R : Rows) {
            const std::string Name = R.Label->objectName().toStdString();
            const QRect G = R.Label->geometry();
            EXPECT_EQ(G.top(), R.Top) << Name;
            EXPECT_EQ(G.height(), R.Height) << Name;
            EXPECT_GE(G.width(), R.Label->fontMetrics().horizontalAdvance(R.Label->text())) << Name << " cut";
            EXPECT_GE(G.left(), 1) << Name << " at the panel's edge";
            EXPECT_LE(G.right(), Panel->width() - 2) << Name << " at the panel's edge";
        }
        for (QLabel* L : {Label("LabelDate"), Label("LabelDay")})
            EXPECT_LE(std::abs(L->geometry().left() + L->geometry().right() + 1 - Middle2), 1)
                << L->objectName().toStdString() << " not centred";
        const QRect Alarm = Label("LabelAlarm")->geometry(), Time = Label("LabelTime")->geometry();
        EXPECT_EQ(Alarm.top(), 117);
        EXPECT_EQ(Time.left() - Alarm.left(), 15);
        EXPECT_GE(Alarm.left(), 1);
        EXPECT_LE(std::abs(Alarm.left() + Time.right() + 1 - Middle2), 1) << "the clock's row not centred";
    }
};

TEST_F(LayoutsTest, SideBySideLayoutsShowEveryPartOnceAndOneWholeMonth) {
    Command("popOrder");
    ExpectSideBySide(true, "vertical");
    ExpectMonths(1, "vertical");
    Command("popOrder");
    ExpectSideBySide(false, "horizontal");
    ExpectMonths(1, "horizontal");
    // And again after hiding to the tray and showing, and after another round of layouts.
    Form->TrayIconMessage(QSystemTrayIcon::Context);
    Form->TrayIconMessage(QSystemTrayIcon::Trigger);
    ExpectSideBySide(false, "horizontal shown again");
    ExpectMonths(1, "horizontal shown again");
    for (int I = 0; I < 2; ++I) Command("popOrder");
    ExpectSideBySide(true, "vertical, second round");
    ExpectMonths(1, "vertical, second round");
}

TEST_F(LayoutsTest, VerticalYearViewShowsTwoMonthsBetweenThePanelsAndGoesBack) {
    Command("popOrder");
    const QSize Min = Form->size();
    Command("popYear");
    ASSERT_EQ(Form->size(), QSize(500, 580));
    ExpectSideBySide(true, "vertical year view");
    // 500 x (580 - 160 - 143) holds two months side by side, whatever the font's sizes, as
    // long as one month fits in 250 x 277.
    ExpectMonths(500 / MonthCalendar()->minimumSizeHint().width() >= 2 ? 2 : 1, "vertical year view");
    Command("popYear");
    EXPECT_EQ(Form->size(), Min);
    ExpectSideBySide(true, "vertical after the year view");
    ExpectMonths(1, "vertical after the year view");
}

// A layout or view that grows the window keeps it on the screen, as a showing does: the year
// view of the vertical layout near the bottom of an 800-pixel-high screen, and on a screen
// lower than the year view it is no taller than the screen.
TEST_F(LayoutsTest, GrowingLayoutsAndViewsKeepTheWindowOnTheScreen) {
    const struct {
        const char* Name;
        int ScreenHeight;
        std::vector<const char*> Commands;  // from the compact layout, the window near the bottom right
    } Cases[] = {
        {"vertical layout", 800, {"popOrder"}},
        {"vertical year view", 800, {"popOrder", "popYear"}},
        {"vertical year view on a low screen", 560, {"popOrder", "popYear"}},
        {"compact year view", 800, {"popYear"}},
        {"compact task list", 800, {"popVaihda", "popVaihda"}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        SetScreenSize(1280, C.ScreenHeight);
        for (const char* Name : C.Commands) {
            Form->move(1280 - Form->width() - 10, C.ScreenHeight - Form->height() - 10);
            Command(Name);
            const QRect Outer = Form->geometry().marginsAdded(Form->windowHandle()->frameMargins());
            EXPECT_TRUE(QRect(0, 0, 1280, C.ScreenHeight).contains(Outer))
                << Name << " left the window at " << Outer.x() << "," << Outer.y() << " " << Outer.width() << "x"
                << Outer.height();
        }
        if (std::string(C.Commands.back()) == "popYear" && C.Commands.size() == 2) {
            EXPECT_TRUE(Form->IsYearView());
            ExpectSideBySide(true, C.Name);
        }
        DropForms();
        MakeForm().show();
    }
}

// At a higher scale a screen holds fewer of the window's pixels: QT_SCALE_FACTOR=2 makes a
// 1280 x 800 screen 640 x 400, where the vertical layout at its design sizes (date panel, a
// month, task list) is taller than the screen. The task list gives up what the window lacks, so
// the whole window stays on its screen in every side-by-side layout and view at every scale;
// where the screen has room it keeps its design size.
TEST_F(LayoutsTest, SideBySideLayoutsStayOnTheScreenAtEveryScale) {
    const struct {
        const char* Name;
        int Width, Height;  // the screen in the window's pixels
    } Screens[] = {
        {"1280 x 800 at 1x", 1280, 800},
        {"1280 x 800 at 1.5x", 853, 533},
        {"1280 x 800 at 2x", 640, 400},
        {"1024 x 768 at 2x", 512, 384},
    };
    const struct {
        const char* Name;
        std::vector<const char*> Commands;  // from the compact layout
        bool Vertical;
    } Layouts[] = {
        {"vertical", {"popOrder"}, true},
        {"vertical year view", {"popOrder", "popYear"}, true},
        {"horizontal", {"popOrder", "popOrder"}, false},
    };
    for (const auto& S : Screens) {
        for (const auto& L : Layouts) {
            SCOPED_TRACE(std::string(S.Name) + ", " + L.Name);
            SetScreenSize(S.Width, S.Height);
            DropForms();
            MakeForm().show();
            for (const char* Name : L.Commands) {
                Form->move(S.Width - Form->width() - 10, S.Height - Form->height() - 10);
                Command(Name);
            }
            const QRect Outer = Form->geometry().marginsAdded(Form->windowHandle()->frameMargins());
            EXPECT_TRUE(QRect(0, 0, S.Width, S.Height).contains(Outer))
                << "the window at " << Outer.x() << "," << Outer.y() << " " << Outer.width() << "x" << Outer.height();
            // The parts still lie side by side, whole, and the window is what the layout reports.
            const QSize Month = MonthCalendar()->minimumSizeHint();
            const QRect M = Place(MonthGrid());
            EXPECT_GE(M.width(), Month.width());
            EXPECT_GE(M.height(), Month.height());
            EXPECT_FALSE(Place(PanelTodo()).intersects(M));
            EXPECT_FALSE(Place(PanelDate()).intersects(M));
            EXPECT_GE(Form->height(), Form->layout()->totalMinimumSize().height());
            EXPECT_GE(Form->width(), Form->layout()->totalMinimumSize().width());
            const int Design = L.Vertical ? 143 : 161;
            const int Side = L.Vertical ? PanelTodo()->height() : PanelTodo()->width();
            if (S.Width == 1280) {
                EXPECT_EQ(Side, Design) << "a screen with room keeps the design size";
            } else {
                EXPECT_GE(Side, Design / 3);
            }
        }
    }
}

// Under Wayland Qt draws the title bar: 3 px of frame at each side, the caption centred over
// the bar (drawn at 14 px) and cut 5 px left of the minimise button, the first of three 18-px
// buttons 5 px apart and 8 px from the right edge. The caption "Ormelo" is whole there in every
// layout and view; where the window manager draws the bar the window keeps its own width.
TEST_F(LayoutsTest, CaptionIsWholeUnderQtsOwnTitleBar) {
    auto Whole = [](int ClientWidth) {
        QFont Drawn = QGuiApplication::font();
        Drawn.setPixelSize(14);
        const int Text = std::max(QFontMetrics(QGuiApplication::font()).horizontalAdvance("Ormelo"),
                                  QFontMetrics(Drawn).horizontalAdvance("Ormelo"));
        const int Bar = ClientWidth + 2 * 3;
        const int Minimise = Bar - 3 * 18 - 2 * 5 - 8;
        return (Bar - Text) / 2 + Text <= Minimise - 5;
    };
    const int OwnWidth = Form->width();
    EXPECT_FALSE(Whole(OwnWidth)) << "the compact window is wide enough anyway: the case shows nothing";
    SetCompositorPlacement(1);
    DropForms();
    MakeForm().show();
    const char* Steps[] = {"popVaihda", "popVaihda", "popVaihda", "popYear", "popYear", "popOrder", "popOrder"};
    EXPECT_TRUE(Whole(Form->width())) << "shown: " << Form->width();
    for (const char* Step : Steps) {
        Command(Step);
        EXPECT_TRUE(Whole(Form->width())) << Step << ": " << Form->width();
    }
    SetCompositorPlacement(-1);
}

TEST_F(LayoutsTest, HorizontalYearCommandKeepsTheLayoutWhole) {
    Command("popOrder");
    Command("popOrder");
    const QSize Min = Form->size();
    Command("popYear");  // wider than 400 already: only shrinks to the minimum
    EXPECT_EQ(Form->size(), Min);
    ExpectSideBySide(false, "horizontal after the year command");
    ExpectMonths(1, "horizontal after the year command");
}

TEST_F(LayoutsTest, CompactViewsShowOnePartFillingTheWindow) {
    const QRect Client = Form->rect();
    // Date panel view.
    EXPECT_TRUE(PanelDate()->isVisible());
    EXPECT_FALSE(PanelTodo()->isVisible());
    EXPECT_EQ(Place(PanelDate()), Client);
    // Month view: one whole month in the whole window.
    Command("popVaihda");
    EXPECT_FALSE(PanelDate()->isVisible());
    EXPECT_FALSE(PanelTodo()->isVisible());
    EXPECT_EQ(Place(MonthGrid()), Client);
    ExpectMonths(1, "compact month view");
    // Task list view: the widened window is all task list.
    Command("popVaihda");
    EXPECT_TRUE(PanelTodo()->isVisible());
    EXPECT_EQ(Place(PanelTodo()), Form->rect());
    EXPECT_EQ(ListBox()->size(), Form->size());
    // Back to the date panel view at the first size.
    Command("popVaihda");
    EXPECT_EQ(Form->rect(), Client);
    EXPECT_EQ(Place(PanelDate()), Client);
}

TEST_F(LayoutsTest, CompactYearViewFillsWithWholeMonthsAndGoesBackToOne) {
    Command("popYear");
    ASSERT_EQ(Form->size(), QSize(500, 580));
    EXPECT_EQ(Place(MonthGrid()), Form->rect());
    // As many as fit of the calendar area's one-month minimum.
    const QSize Month = MonthGrid()->minimumSizeHint();
    ExpectMonths(std::min(12, (500 / Month.width()) * (580 / Month.height())), "compact year view");
    Command("popYear");
    ExpectMonths(1, "compact after the year view");
    EXPECT_EQ(Place(MonthGrid()), Form->rect());
}

TEST_F(LayoutsTest, PagingAnyMonthOfTheYearViewMovesThemAllInOrder) {
    Command("popYear");
    const int Count = MonthGrid()->VisibleMonths();
    ASSERT_GE(Count, 3);
    MonthGrid()->Cell(2)->showNextMonth();  // its own arrow
    ExpectMonths(Count, "after the third month's next arrow", QDate(2024, 7, 1));
    MonthGrid()->Cell(1)->setCurrentPage(2025, 1);  // its month menu and year box
    ExpectMonths(Count, "after the second month's menu", QDate(2024, 12, 1));
    MonthCalendar()->showPreviousMonth();
    ExpectMonths(Count, "after the first month's previous arrow", QDate(2024, 11, 1));
    EXPECT_EQ(MonthCalendar()->selectedDate(), QDate(2024, 6, 15));  // paging selects nothing
}

// The colours a month is drawn with: how many of its pixels have each colour.
std::map<QRgb, int> ColoursOf(QWidget* W) {
    const QImage Image = W->grab().toImage();
    std::map<QRgb, int> Count;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) ++Count[Image.pixel(X, Y) | 0xff000000u];
    return Count;
}

TEST_F(LayoutsTest, YearViewShowsTheSelectedDayOnlyInItsOwnMonthInTheWindowsColours) {
    Command("popYear");
    ASSERT_GE(MonthGrid()->VisibleMonths(), 2);
    const QPalette Usual = QApplication::palette();
    const QRgb Selected[] = {Usual.color(QPalette::Active, QPalette::Highlight).rgb(),
                             Usual.color(QPalette::Inactive, QPalette::Highlight).rgb()};
    const auto ShowsSelection = [&](int Cell) {
        const std::map<QRgb, int> Colours = ColoursOf(MonthGrid()->Cell(Cell));
        return Colours.count(Selected[0]) > 0 || Colours.count(Selected[1]) > 0;
    };
    for (int Cell : {0, 1}) {
        const std::map<QRgb, int> Colours = ColoursOf(MonthGrid()->Cell(Cell));
        EXPECT_GT(Colours.count(qRgb(238, 255, 238)) ? Colours.at(qRgb(238, 255, 238)) : 0, 1000)
            << "pale days, " << Cell;
        EXPECT_GT(Colours.count(qRgb(0, 128, 0)) ? Colours.at(qRgb(0, 128, 0)) : 0, 1000) << "green title, " << Cell;
    }
    EXPECT_TRUE(ShowsSelection(0));
    EXPECT_FALSE(ShowsSelection(1));
    // A day of the second month chosen there: the selection moves with it.
    MonthGrid()->Cell(1)->setSelectedDate(QDate(2024, 7, 10));
    EXPECT_EQ(MonthCalendar()->selectedDate(), QDate(2024, 7, 10));
    EXPECT_FALSE(ShowsSelection(0));
    EXPECT_TRUE(ShowsSelection(1));
}

TEST_F(LayoutsTest, LayoutChangesAndShowingsMakeNoFurtherMonths) {
    // Every month widget is made for a year view; none for a moment in between.
    for (int Round = 0; Round < 3; ++Round) {
        Command("popOrder");
        Form->hide();
        Form->show();
    }
    EXPECT_EQ(MonthGrid()->findChildren<QCalendarWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    ExpectMonths(1, "compact again");
}

TEST_F(LayoutsTest, DatePanelLabelsAreCentredInEveryLayoutAndYearView) {
    ExpectDatePanelCentred("compact");
    Command("popOrder");
    ExpectDatePanelCentred("vertical");
    Command("popYear");
    ExpectDatePanelCentred("vertical year view");
    Command("popYear");
    Command("popOrder");
    ExpectDatePanelCentred("horizontal");
    Command("popYear");
    ExpectDatePanelCentred("horizontal after the year command");
    Command("popOrder");
    Command("popYear");
    ShowDatePanel();
    ExpectDatePanelCentred("compact, date panel after the year view");
}

TEST_F(LayoutsTest, EveryLayoutAfterAYearViewInAnotherIsWhole) {
    // Year view in the compact layout, then straight on to the side-by-side layouts.
    Command("popYear");
    Command("popOrder");
    ExpectSideBySide(true, "vertical after the compact year view");
    ExpectMonths(1, "vertical after the compact year view");
    Command("popYear");
    Command("popOrder");
    ExpectSideBySide(false, "horizontal after the vertical year view");
    ExpectMonths(1, "horizontal after the vertical year view");
    Command("popOrder");
    EXPECT_EQ(Place(PanelDate()), Form->rect());
    EXPECT_FALSE(PanelTodo()->isVisible());
    EXPECT_EQ(MonthGrid()->VisibleMonths(), 1);
}

}  // namespace
