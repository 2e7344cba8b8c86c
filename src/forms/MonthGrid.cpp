// MonthGrid: TMonthGrid, the month calendar area: one month, or as many as fit (the whole year).
#include "forms/MonthGrid.h"

#include "forms/Accessibility.h"
#include "forms/Colours.h"
#include "framework/VornApp.h"
#include "framework/VornText.h"
#include "tasks/Holidays.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTextCharFormat>

namespace {
// Set on a month of the year view that does not show the shared date as selected.
const char* const SelectionHiddenProperty = "ormeloSelectionHidden";

QWidget* NavigationBar(QCalendarWidget* Calendar) {
    return Calendar->findChild<QWidget*>("qt_calendar_navigationbar", Qt::FindDirectChildrenOnly);
}
QAbstractItemView* MonthView(QCalendarWidget* Calendar) {
    return Calendar->findChild<QAbstractItemView*>("qt_calendar_calendarview");
}

// The header (day names and week numbers) stands on the palette's alternate base: its text is the
// palette's too, or black or white where the palette's own would not read there.
void FollowPaletteInHeader(QCalendarWidget* Calendar) {
    const QPalette Natural = Calendar->palette();
    QTextCharFormat Header = Calendar->headerTextFormat();
    const QColor Text = ReadableOn(Natural.color(QPalette::AlternateBase), Natural.color(QPalette::Text));
    if (Header.foreground().color() == Text && Header.hasProperty(QTextFormat::ForegroundBrush)) return;
    Header.setForeground(Text);
    Calendar->setHeaderTextFormat(Header);
}
}  // namespace

QFont MonthCalendarFont() {
    QFont Font(DrawnFamily("Microsoft Sans Serif"));
    Font.setPixelSize(11);
    return Font;
}

void SetupMonthCalendar(QCalendarWidget* Calendar) {
    Calendar->setLocale(QLocale(QLocale::Finnish, QLocale::Finland));
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    Calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    Calendar->setGridVisible(false);
    Calendar->setFont(MonthCalendarFont());
    // The days' colours come from the month's palette (below) and, for a day that has a colour of
    // its own, from its date's format; a weekday's format would colour its name in the header too,
    // which stands on the palette's colours. (Qt draws weekends red by default.)
    for (Qt::DayOfWeek D : {Qt::Saturday, Qt::Sunday}) Calendar->setWeekdayTextFormat(D, QTextCharFormat());
    FollowPaletteInHeader(Calendar);
    // The title bar is filled with its palette's highlight; its month and year buttons write in
    // the highlighted text's colour, and under the mouse they are drawn as green buttons.
    if (QWidget* Bar = NavigationBar(Calendar)) {
        QPalette P = Bar->palette();
        P.setColor(QPalette::Highlight, TitleColour());
        P.setColor(QPalette::HighlightedText, TitleTextColour());
        P.setColor(QPalette::WindowText, TitleTextColour());
        P.setColor(QPalette::Button, TitleColour());
        P.setColor(QPalette::ButtonText, TitleTextColour());
        Bar->setPalette(P);
        // The year box, shown while the year is edited, keeps the usual colours.
        if (auto* Year = Bar->findChild<QSpinBox*>()) {
            const QPalette Usual = QApplication::palette(Year);
            QPalette Y = Year->palette();
            for (QPalette::ColorRole R : {QPalette::Highlight, QPalette::HighlightedText, QPalette::Button,
                                          QPalette::ButtonText, QPalette::WindowText})
                for (QPalette::ColorGroup G : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                    Y.setColor(G, R, Usual.color(G, R));
            Year->setPalette(Y);
        }
    }
    // The month: pale green with the design's black days, whatever the desktop's palette; the
    // days of the neighbouring months in silver (the calendar draws them in the disabled text).
    if (QAbstractItemView* View = MonthView(Calendar)) {
        FixColours(View, QPalette::Base, PanelColour(), PanelTextColour());
        QPalette P = View->palette();
        P.setColor(QPalette::Disabled, QPalette::Text, TrailingDayColour());
        View->setPalette(P);
    }
    MakeCalendarAccessible(Calendar);
}

TMonthGrid::TMonthGrid(QWidget* Parent) : QWidget(Parent) {
    setObjectName("MonthGrid");
    // The months are made in their own font: made in another, each would lay out its parts
    // (the year box, the title's buttons) in a font that it drops at once.
    setFont(MonthCalendarFont());
    MakeCell(0)->setObjectName("MonthCalendar");
    Arrange();
}

QCalendarWidget* TMonthGrid::MakeCell(int Index) {
    auto* Cal = new QCalendarWidget(this);
    if (Index > 0) Cal->setObjectName(QString("MonthCalendar%1").arg(Index + 1));
    SetupMonthCalendar(Cal);
    Cells_.push_back(Cal);
    // The calendar asks for a month's bold days when it comes to show that month.
    connect(Cal, &QCalendarWidget::currentPageChanged, this, [this, Cal](int Year, int Month) {
        if (!Syncing_) {
            if (Cal == Cells_.front())
                PageOthers();
            else
                FollowPageOf(Cal, Year, Month);
        }
        ApplyBoldDays(Cal);
    });
    connect(Cal, &QCalendarWidget::selectionChanged, this, [this, Cal] { SelectionChangedIn(Cal); });
    return Cal;
}

// One month with its week numbers, and never less than the date panel's labels need, since
// the compact layout shows that panel in the same space.
QSize TMonthGrid::minimumSizeHint() const { return MonthCalendar()->minimumSizeHint().expandedTo(QSize(162, 150)); }
QSize TMonthGrid::sizeHint() const { return minimumSizeHint(); }

// A new palette of the desktop: the header's text follows it, and so does the selection.
void TMonthGrid::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() != QEvent::PaletteChange || Cells_.empty()) return;
    for (QCalendarWidget* Cal : Cells_) FollowPaletteInHeader(Cal);
    if (Visible_ > 1)
        PageOthers();
    else
        ShowSelectionIn(MonthCalendar(), true);
}

void TMonthGrid::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    Arrange();
}

void TMonthGrid::Arrange() {
    const QSize Min = minimumSizeHint();
    const int Cols = std::max(1, width() / std::max(1, Min.width()));
    const int Rows = std::max(1, height() / std::max(1, Min.height()));
    const int Count = std::min(12, Cols * Rows);
    while (static_cast<int>(Cells_.size()) < Count) {
        QCalendarWidget* Cal = MakeCell(static_cast<int>(Cells_.size()));
        ApplyBoldDays(Cal);
    }
    const bool Grew = Count > Visible_;
    Visible_ = Count;
    const int CellW = width() / Cols, CellH = height() / Rows;
    for (int I = 0; I < static_cast<int>(Cells_.size()); ++I) {
        QCalendarWidget* Cal = Cells_[static_cast<size_t>(I)];
        if (I < Count) {
            Cal->setGeometry((I % Cols) * CellW, (I / Cols) * CellH, CellW, CellH);
            Cal->show();
        } else {
            Cal->hide();
        }
    }
    if (Grew) PageOthers();
    if (Count == 1) ShowSelectionIn(MonthCalendar(), true);
}

// A further month paged on its own (its arrows, its month menu): the whole grid moves by as
// many months, so the months stay in order and none is shown twice.
void TMonthGrid::FollowPageOf(QCalendarWidget* Cell, int Year, int Month) {
    int Index = 0;
    while (Index < Visible_ && Cells_[static_cast<size_t>(Index)] != Cell) ++Index;
    if (Index >= Visible_) return;
    const QDate First(MonthCalendar()->yearShown(), MonthCalendar()->monthShown(), 1);
    const QDate Was = First.addMonths(Index);
    const int Moved = (Year - Was.year()) * 12 + (Month - Was.month());
    if (Moved == 0) return;
    const QDate NewFirst = First.addMonths(Moved);
    // The first month's own page change pages the others.
    MonthCalendar()->setCurrentPage(NewFirst.year(), NewFirst.month());
}

// The further months follow the first one, each showing the shared date when it is theirs.
void TMonthGrid::PageOthers() {
    Syncing_ = true;
    const QDate Sel = MonthCalendar()->selectedDate();
    QDate First(MonthCalendar()->yearShown(), MonthCalendar()->monthShown(), 1);
    for (int I = 1; I < Visible_; ++I) {
        QCalendarWidget* Cal = Cells_[static_cast<size_t>(I)];
        const QDate M = First.addMonths(I);
        const bool Holds = Sel.year() == M.year() && Sel.month() == M.month();
        Cal->setSelectedDate(Holds ? Sel : M.addDays(std::min(Sel.day(), M.daysInMonth()) - 1));
        Cal->setCurrentPage(M.year(), M.month());
        ShowSelectionIn(Cal, Holds);
    }
    const bool FirstHolds = Sel.year() == First.year() && Sel.month() == First.month();
    ShowSelectionIn(MonthCalendar(), FirstHolds || Visible_ == 1);
    Syncing_ = false;
}

void TMonthGrid::SelectionChangedIn(QCalendarWidget* Cell) {
    if (Syncing_) return;
    const QDate Sel = Cell->selectedDate();
    const QDate First(MonthCalendar()->yearShown(), MonthCalendar()->monthShown(), 1);
    const QDate End = First.addMonths(Visible_);
    Syncing_ = true;
    if (Cell != MonthCalendar()) MonthCalendar()->setSelectedDate(Sel);
    // A date within the months on display keeps them where they are.
    if (Visible_ > 1 && Sel >= First && Sel < End) MonthCalendar()->setCurrentPage(First.year(), First.month());
    Syncing_ = false;
    if (Visible_ > 1) PageOthers();
}

void TMonthGrid::ShowSelectionIn(QCalendarWidget* Cell, bool Shown) {
    SetCalendarSelectionShown(Cell, Shown);
    Cell->setProperty(SelectionHiddenProperty, !Shown);
    QAbstractItemView* View = MonthView(Cell);
    if (!View) return;
    // Hidden, the selected day is drawn like any other day of the month, in its own colour (a
    // Sunday's, a holiday's).
    const QPalette Natural = Cell->palette();
    const QColor Back = Shown ? Natural.color(QPalette::Highlight) : PanelColour();
    QColor Text = Natural.color(QPalette::HighlightedText);
    if (!Shown) {
        const QTextCharFormat Own = Cell->dateTextFormat(Cell->selectedDate());
        Text = Own.hasProperty(QTextFormat::ForegroundBrush) ? Own.foreground().color() : PanelTextColour();
    }
    QPalette P = View->palette();
    if (P.color(QPalette::Highlight) == Back && P.color(QPalette::HighlightedText) == Text) return;
    for (QPalette::ColorGroup G : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        P.setColor(G, QPalette::Highlight, Shown ? Natural.color(G, QPalette::Highlight) : Back);
        P.setColor(G, QPalette::HighlightedText, Shown ? Natural.color(G, QPalette::HighlightedText) : Text);
    }
    View->setPalette(P);
}

// Each day of the month gets its format: bold for its tasks, and while holidays are shown the
// Sunday colour for Sundays and holidays (eves are drawn as Saturdays, plain) and the name of a
// holiday or eve as its tool tip.
void TMonthGrid::ApplyBoldDays(QCalendarWidget* Cell) {
    Cell->setDateTextFormat(QDate(), QTextCharFormat());
    const int Year = Cell->yearShown(), Month = Cell->monthShown();
    uint32_t Bold = 0;
    if (MonthInfo_) MonthInfo_(Cell, static_cast<uint32_t>(Month), Bold);
    std::vector<THoliday> Holidays;
    if (Holidays_) Holidays = HolidaysOfYear(Year);
    const int Days = QDate(Year, Month, 1).daysInMonth();
    for (int D = 1; D <= Days; ++D) {
        const QDate Day(Year, Month, D);
        std::string Name;
        bool Red = false;
        HolidayOn(Holidays, Month, D, Name, Red);
        Red = Red || (Holidays_ && Day.dayOfWeek() == Qt::Sunday);
        const bool IsBold = Bold & (1u << (D - 1));
        if (!IsBold && !Red && Name.empty()) continue;
        QTextCharFormat Format;
        if (IsBold) Format.setFontWeight(QFont::Bold);
        Format.setForeground(Red ? SundayColour : PanelTextColour());
        if (!Name.empty()) Format.setToolTip(ToQ(Name));
        Cell->setDateTextFormat(Day, Format);
    }
    // A hidden selection takes its day's new colour.
    if (Cell->property(SelectionHiddenProperty).toBool()) ShowSelectionIn(Cell, false);
    AnnounceTaskDays(Cell);
}

void TMonthGrid::ShowHolidays(bool On) {
    if (Holidays_ == On) return;
    Holidays_ = On;
    RefreshBoldDays();
}

void TMonthGrid::RefreshBoldDays() {
    for (int I = 0; I < Visible_; ++I) ApplyBoldDays(Cells_[static_cast<size_t>(I)]);
}
