// Accessibility: what a screen reader hears: Finnish names, the calendar's days, the focus holder.
#include "forms/Accessibility.h"

#include "framework/VornText.h"
#include "rtl/Clock.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <exception>

namespace {

const char* const DayGridProperty = "ormeloDayGrid";
const char* const FocusHolderProperty = "ormeloFocusHolder";
const char* const PanelProperty = "ormeloPanel";
const char* const MenuProperty = "ormeloMenu";
const char* const StepProperty = "ormeloStep";
const char* const StepValueProperty = "ormeloStepValue";
const char* const StepTextProperty = "ormeloStepText";
const char* const SelectionShownProperty = "ormeloSelectionShown";

QLocale Finnish() { return QLocale(QLocale::Finnish, QLocale::Finland); }

QDate Today() {
    const TSystemTime T = LocalTimeNow();
    return QDate(T.Year, T.Month, T.Day);
}

QAbstractItemView* DayView(const QCalendarWidget* Calendar) {
    return Calendar->findChild<QAbstractItemView*>("qt_calendar_calendarview");
}

QCalendarWidget* CalendarOf(const QWidget* View) {
    for (QWidget* W = View ? View->parentWidget() : nullptr; W; W = W->parentWidget())
        if (auto* C = qobject_cast<QCalendarWidget*>(W)) return C;
    return nullptr;
}

// The calendar view's model, as our calendars set it up (ISO week numbers, weekday names):
// row 0 the weekday names, column 0 the week numbers, then 6 weeks of 7 days.
constexpr int ModelRows = 7;
constexpr int ModelColumns = 8;
constexpr int Weeks = 6;
constexpr int WeekDays = 7;
// The view's children are numbered as Qt numbers a table view's, its hidden header row and
// column first, so that the view's own focus and selection events (which carry that number)
// name our items. Row and column -1 are the hidden header sections.
constexpr int Slots = (ModelRows + 1) * (ModelColumns + 1);
int SlotOf(int Row, int Column) { return (Row + 1) * (ModelColumns + 1) + Column + 1; }

// The first day the month's page shows: the calendar always starts with some days of the
// month before (a whole week of them when the month begins on the week's first day).
QDate FirstShownDay(const QCalendarWidget* Calendar) {
    const QDate First(Calendar->yearShown(), Calendar->monthShown(), 1);
    int Offset = (First.dayOfWeek() - static_cast<int>(Calendar->firstDayOfWeek()) + 7) % 7;
    if (Offset < 1) Offset += 7;
    return First.addDays(-Offset);
}

// The day in a model cell (row 1..6, column 1..7).
QDate DateAt(const QCalendarWidget* Calendar, int Row, int Column) {
    return FirstShownDay(Calendar).addDays(7 * (Row - 1) + (Column - 1));
}

bool HasTasks(const QCalendarWidget* Calendar, const QDate& Day) {
    return Calendar->dateTextFormat(Day).fontWeight() > QFont::Normal;
}

QString WeekdayName(const QCalendarWidget* Calendar, int Column) {
    const int Day = (static_cast<int>(Calendar->firstDayOfWeek()) - 1 + Column - 1) % 7 + 1;
    return Finnish().standaloneDayName(Day, QLocale::LongFormat);
}

QString PageName(const QCalendarWidget* Calendar) {
    return Finnish().standaloneMonthName(Calendar->monthShown(), QLocale::LongFormat) + " " +
           QString::number(Calendar->yearShown());
}

bool SelectionShown(const QCalendarWidget* Calendar) {
    const QVariant Shown = Calendar->property(SelectionShownProperty);
    return !Shown.isValid() || Shown.toBool();
}

// One item of a calendar's day grid: a day, a weekday name, a week number, or one of the
// view's hidden header sections (not shown, named as the row or column it heads).
class TCalendarItemAccessible : public QAccessibleInterface,
                                public QAccessibleTableCellInterface,
                                public QAccessibleActionInterface {
public:
    TCalendarItemAccessible(QAbstractItemView* View, int Row, int Column) : View_(View), Row_(Row), Column_(Column) {}

    int Row() const { return Row_; }
    int Column() const { return Column_; }
    QAbstractItemView* View() const { return View_; }
    bool IsDay() const { return Row_ >= 1 && Column_ >= 1; }
    bool IsHidden() const { return Row_ < 0 || Column_ < 0; }
    QCalendarWidget* Calendar() const { return CalendarOf(View_); }
    QDate Day() const { return DateAt(Calendar(), Row_, Column_); }

    bool isValid() const override { return View_ && Calendar(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return View_ ? View_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(View_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text T) const override {
        if (!isValid()) return {};
        const QCalendarWidget* C = Calendar();
        if (T == QAccessible::Description) {
            if (!IsDay()) return {};
            QStringList Parts;
            if (Day() == Today()) Parts << "tänään";
            // A holiday's or eve's name, as its tool tip gives it.
            const QString Holiday = C->dateTextFormat(Day()).toolTip();
            if (!Holiday.isEmpty()) Parts << Holiday;
            if (HasTasks(C, Day())) Parts << QString::fromUtf8("tehtäviä");
            return Parts.join(", ");
        }
        if (T != QAccessible::Name) return {};
        if (IsDay()) return SpokenDate(Day());
        // A hidden section is named as the drawn header of its row or column.
        const int R = Row_ < 0 ? 0 : Row_;
        const int Col = Column_ < 0 ? 0 : Column_;
        if (R == 0) return Col == 0 ? QString("viikko") : WeekdayName(C, Col);
        return QString("viikko %1").arg(DateAt(C, R, 1).weekNumber());
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid() || IsHidden() || !View_->isVisible()) return {};
        QRect R = View_->visualRect(View_->model()->index(Row_, Column_));
        R.translate(View_->viewport()->mapToGlobal(QPoint(0, 0)));
        return R;
    }

    QAccessible::Role role() const override {
        if (IsDay()) return QAccessible::Cell;
        if (Row_ <= 0) return QAccessible::ColumnHeader;
        return QAccessible::RowHeader;
    }

    QAccessible::State state() const override {
        QAccessible::State S;
        if (!isValid()) return S;
        if (IsHidden() || !View_->isVisible()) S.invisible = true;
        if (IsDay()) {
            S.focusable = true;
            S.selectable = true;
            S.selected = isSelected();
            S.focused = S.selected && View_->hasFocus();
        }
        return S;
    }

    void* interface_cast(QAccessible::InterfaceType T) override {
        if (!IsDay()) return nullptr;
        if (T == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (T == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // ---- the day as a table cell: 6 weeks of 7 days ----
    bool isSelected() const override {
        const QCalendarWidget* C = Calendar();
        return C && IsDay() && Day() == C->selectedDate() && SelectionShown(C);
    }
    // No header cells: the day's name holds its weekday, and a screen reader would say the
    // weekday and the week again before it at each move (the table's column and row
    // descriptions still give them).
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return Column_ - 1; }
    int rowIndex() const override { return Row_ - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // ---- choosing the day ----
    QStringList actionNames() const override { return {pressAction()}; }
    QString localizedActionName(const QString& Name) const override {
        return Name == pressAction() ? QString("Valitse") : QString();
    }
    QString localizedActionDescription(const QString& Name) const override {
        return Name == pressAction() ? QString::fromUtf8("Valitsee päivän") : QString();
    }
    void doAction(const QString& Name) override {
        if (Name == pressAction() && isValid()) Calendar()->setSelectedDate(Day());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAbstractItemView> View_;
    int Row_;
    int Column_;
};

// A calendar's day grid: a table of 6 weeks by 7 days, named by the month it shows. Its role is
// a pane's: a screen reader reads a table's whole row when the focus comes to another row, so
// each change of week would read seven days where the user moved to one (and a list's role has
// it look through every day for the focused one at each move).
class TCalendarViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TCalendarViewAccessible(QAbstractItemView* View) : QAccessibleWidget(View, QAccessible::Pane) {
        if (QCalendarWidget* C = CalendarOf(View)) RememberTaskDays(C);
    }
    ~TCalendarViewAccessible() override {
        for (QAccessible::Id Id : std::as_const(Ids_)) QAccessible::deleteAccessibleInterface(Id);
    }

    QAbstractItemView* View() const { return static_cast<QAbstractItemView*>(widget()); }
    QCalendarWidget* Calendar() const { return CalendarOf(View()); }

    int childCount() const override { return Slots; }
    QAccessibleInterface* child(int Index) const override {
        if (Index < 0 || Index >= Slots || !Calendar()) return nullptr;
        const auto Found = Ids_.constFind(Index);
        if (Found != Ids_.constEnd()) return QAccessible::accessibleInterface(*Found);
        auto* Item =
            new TCalendarItemAccessible(View(), Index / (ModelColumns + 1) - 1, Index % (ModelColumns + 1) - 1);
        Ids_.insert(Index, QAccessible::registerAccessibleInterface(Item));
        return Item;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override {
        const auto* Item = dynamic_cast<const TCalendarItemAccessible*>(Child);
        if (!Item || Item->View() != View()) return -1;
        return SlotOf(Item->Row(), Item->Column());
    }
    QAccessibleInterface* childAt(int X, int Y) const override {
        const QModelIndex I = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(X, Y)));
        return I.isValid() ? child(SlotOf(I.row(), I.column())) : nullptr;
    }

    QString text(QAccessible::Text T) const override {
        if (T == QAccessible::Name) {
            const QString Own = View()->accessibleName();
            if (!Own.isEmpty() || !Calendar()) return Own;
            return PageName(Calendar());
        }
        return QAccessibleWidget::text(T);
    }

    void* interface_cast(QAccessible::InterfaceType T) override {
        if (T == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(T);
    }

    // ---- the table of days ----
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int Row, int Column) const override {
        if (Row < 0 || Row >= Weeks || Column < 0 || Column >= WeekDays) return nullptr;
        return child(SlotOf(Row + 1, Column + 1));
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QCalendarWidget* C = Calendar();
        if (!C || !SelectionShown(C)) return {};
        const qint64 Offset = FirstShownDay(C).daysTo(C->selectedDate());
        if (Offset < 0 || Offset >= Weeks * WeekDays) return {};
        return {cellAt(static_cast<int>(Offset / WeekDays), static_cast<int>(Offset % WeekDays))};
    }
    QString columnDescription(int Column) const override {
        return Calendar() ? WeekdayName(Calendar(), Column + 1) : QString();
    }
    QString rowDescription(int Row) const override {
        return Calendar() ? QString("viikko %1").arg(DateAt(Calendar(), Row + 1, 1).weekNumber()) : QString();
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return WeekDays; }
    int rowCount() const override { return Weeks; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The items read the calendar whenever asked: nothing is kept that a change could outdate.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // The days of the page that gained or lost their tasks since the last look tell a listener;
    // a new page is only looked at (all its days are new to the listener anyway).
    void TaskDaysChanged() {
        QCalendarWidget* C = Calendar();
        if (!C) return;
        const QDate Page(C->yearShown(), C->monthShown(), 1);
        const QSet<QDate> Before = TaskDays_;
        const bool SamePage = Page == Page_;
        RememberTaskDays(C);
        if (!SamePage) return;
        for (int Row = 1; Row <= Weeks; ++Row)
            for (int Column = 1; Column <= WeekDays; ++Column) {
                const QDate D = DateAt(C, Row, Column);
                if (Before.contains(D) == TaskDays_.contains(D)) continue;
                QAccessibleEvent Event(child(SlotOf(Row, Column)), QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&Event);
            }
    }

private:
    void RememberTaskDays(const QCalendarWidget* C) {
        Page_ = QDate(C->yearShown(), C->monthShown(), 1);
        TaskDays_.clear();
        for (int Row = 1; Row <= Weeks; ++Row)
            for (int Column = 1; Column <= WeekDays; ++Column) {
                const QDate D = DateAt(C, Row, Column);
                if (HasTasks(C, D)) TaskDays_.insert(D);
            }
    }

    mutable QHash<int, QAccessible::Id> Ids_;
    QDate Page_;
    QSet<QDate> TaskDays_;
};

// The focus holder: a pane named by the window for what its keys do; no text to edit.
class TFocusHolderAccessible : public QAccessibleWidget {
public:
    explicit TFocusHolderAccessible(QWidget* Holder) : QAccessibleWidget(Holder, QAccessible::Pane) {}
};

// A step control as a spin button: its value the stepped number, its text the value as it is
// said (a screen reader says a spin button's text when its value changes).
class TStepAccessible : public QAccessibleWidget, public QAccessibleValueInterface, public QAccessibleTextInterface {
public:
    explicit TStepAccessible(QWidget* W) : QAccessibleWidget(W, QAccessible::SpinBox) {}

    QString Spoken() const { return widget()->property(StepTextProperty).toString(); }
    void* interface_cast(QAccessible::InterfaceType T) override {
        if (T == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        if (T == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(T);
    }

    // ---- the value ----
    QVariant currentValue() const override { return widget()->property(StepValueProperty).toDouble(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 1e6; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

    // ---- the text: read only, no caret, no selection ----
    void selection(int, int* Start, int* End) const override { *Start = *End = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int Start, int End) const override { return Spoken().mid(Start, End - Start); }
    int characterCount() const override { return static_cast<int>(Spoken().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* Start, int* End) const override {
        *Start = 0;
        *End = characterCount();
        return {};
    }
    using QAccessibleWidget::text;
};

// A popup menu and its rows, of our own: the platform's bridge tells a listener of a menu row's
// check mark only when it is checked, so an unchecked switch was heard as a command. A checkable
// row is a check box ("checked", "not checked"); the menu counts it among its rows as it counts
// the others (the platform's menu finds only its own kinds of row).
QMenu* MenuOf(const QAction* Action) {
    if (!Action) return nullptr;
    for (QObject* O : Action->associatedObjects())
        if (auto* M = qobject_cast<QMenu*>(O)) return M;
    return nullptr;
}

class TMenuRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit TMenuRowAccessible(QAction* Action) : Action_(Action) {}

    bool isValid() const override { return Action_ && MenuOf(Action_); }
    QObject* object() const override { return Action_; }
    QWindow* window() const override { return isValid() ? MenuOf(Action_)->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return isValid() ? QAccessible::queryAccessibleInterface(MenuOf(Action_)) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text T) const override {
        if (!Action_) return {};
        if (T == QAccessible::Name) return QString(Action_->text()).remove('&');
        if (T == QAccessible::Accelerator) return Action_->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        QMenu* M = MenuOf(Action_);
        return M->actionGeometry(Action_).translated(M->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override {
        if (Action_ && Action_->isSeparator()) return QAccessible::Separator;
        return Action_ && Action_->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State S;
        if (!isValid()) return S;
        QMenu* M = MenuOf(Action_);
        S.invisible = !M->isVisible() || !Action_->isVisible();
        if (Action_->isSeparator()) return S;
        S.focusable = true;
        S.focused = M->isVisible() && M->activeAction() == Action_;
        S.checkable = Action_->isCheckable();
        S.checked = Action_->isChecked();
        S.disabled = !Action_->isEnabled();
        return S;
    }
    void* interface_cast(QAccessible::InterfaceType T) override {
        return T == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override {
        if (!Action_ || Action_->isSeparator()) return {};
        return {Action_->isCheckable() ? toggleAction() : pressAction()};
    }
    void doAction(const QString& Name) override {
        if (!actionNames().contains(Name) || !Action_->isEnabled()) return;
        if (QMenu* M = MenuOf(Action_)) M->hide();
        Action_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> Action_;
};

class TMenuAccessible : public QAccessibleWidget {
public:
    explicit TMenuAccessible(QMenu* Menu) : QAccessibleWidget(Menu, QAccessible::PopupMenu) {}
    QMenu* Menu() const { return static_cast<QMenu*>(widget()); }
    int childCount() const override { return static_cast<int>(Menu()->actions().size()); }
    QAccessibleInterface* child(int Index) const override {
        const QList<QAction*> Rows = Menu()->actions();
        if (Index < 0 || Index >= Rows.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(Rows[Index]);
    }
    int indexOfChild(const QAccessibleInterface* Child) const override {
        return Child ? static_cast<int>(Menu()->actions().indexOf(qobject_cast<QAction*>(Child->object()))) : -1;
    }
    QAccessibleInterface* childAt(int X, int Y) const override {
        QAction* A = Menu()->actionAt(Menu()->mapFromGlobal(QPoint(X, Y)));
        return A ? QAccessible::queryAccessibleInterface(A) : nullptr;
    }
};

QAccessibleInterface* OurInterfaces(const QString& ClassName, QObject* Object) {
    if (Object && ClassName == QLatin1String(Object->metaObject()->className()))
        if (auto* Action = qobject_cast<QAction*>(Object))
            if (MenuOf(Action) && MenuOf(Action)->property(MenuProperty).toBool())
                return new TMenuRowAccessible(Action);
    if (!Object || !Object->isWidgetType()) return nullptr;
    // Asked once per class of the object, the most derived first: answer at the first.
    if (ClassName != QLatin1String(Object->metaObject()->className())) return nullptr;
    auto* W = static_cast<QWidget*>(Object);
    if (W->property(DayGridProperty).toBool())
        if (auto* View = qobject_cast<QAbstractItemView*>(W)) return new TCalendarViewAccessible(View);
    if (W->property(FocusHolderProperty).toBool()) return new TFocusHolderAccessible(W);
    if (W->property(PanelProperty).toBool()) return new QAccessibleWidget(W, QAccessible::Pane);
    if (W->property(StepProperty).toBool()) return new TStepAccessible(W);
    if (W->property(MenuProperty).toBool())
        if (auto* Menu = qobject_cast<QMenu*>(W)) return new TMenuAccessible(Menu);
    return nullptr;
}

// An interface Qt made for the widget before it was marked as ours (its first events may come
// while it is built) is dropped, so the next question makes ours.
void Remake(QWidget* W) {
    if (QAccessibleInterface* Old = QAccessible::queryAccessibleInterface(W))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Old));
}

void InstallOurInterfaces() {
    static bool Installed = false;
    if (Installed) return;
    Installed = true;
    QAccessible::installFactory(OurInterfaces);
}

}  // namespace

// The weekday in its own form ("keskiviikko"; in a date format it would be "keskiviikkona"),
// the month in the form a date takes ("joulukuuta").
QString SpokenDate(const QDate& Date) {
    const QLocale L = Finnish();
    return L.standaloneDayName(Date.dayOfWeek(), QLocale::LongFormat) + " " + L.toString(Date, "d. MMMM yyyy");
}

QString SpokenDayAndMonth(const QDate& Date) { return Finnish().toString(Date, "d. MMMM"); }

QString SpokenTaskLine(const std::string& Line, const TTaskMoment& Moment) {
    const QString Text = ToQ(std::string(TextPartOfLine(Line)));
    TDateTime Date = 0;
    try {
        Date = DateOfTaskLine(Line, Moment);
    } catch (const std::exception&) {
        // A date column that gives no date is heard as it is written.
        return ToQ(Line).trimmed();
    }
    QString Day = QString::fromUtf8("Ilman päivää");
    if (Date != 0) {
        uint16_t Y, M, D;
        DecodeDate(Date, Y, M, D);
        Day = SpokenDate(QDate(Y, M, D));
    }
    return Text.isEmpty() ? Day : Day + ": " + Text;
}

void MakeCalendarAccessible(QCalendarWidget* Calendar) {
    InstallOurInterfaces();
    if (QAbstractItemView* View = DayView(Calendar)) {
        View->setProperty(DayGridProperty, true);
        Remake(View);
    }
    auto Name = [Calendar](const char* Object, const char* Text) {
        if (auto* W = Calendar->findChild<QWidget*>(Object)) NameForReader(W, QString::fromUtf8(Text));
    };
    Name("qt_calendar_prevmonth", "Edellinen kuukausi");
    Name("qt_calendar_nextmonth", "Seuraava kuukausi");
    Name("qt_calendar_yearedit", "Vuosi");
    Name("qt_calendar_navigationbar", "Kuukausi ja vuosi");
    // The month and year buttons show the page: their names follow it.
    auto NamePage = [Calendar] {
        const QString Month = Finnish().standaloneMonthName(Calendar->monthShown(), QLocale::LongFormat);
        NameForReader(Calendar, PageName(Calendar));
        if (auto* B = Calendar->findChild<QToolButton*>("qt_calendar_monthbutton")) {
            NameForReader(B, "Kuukausi: " + Month);
            DescribeForReader(B, "Valitse kuukausi");
        }
        if (auto* B = Calendar->findChild<QToolButton*>("qt_calendar_yearbutton")) {
            NameForReader(B, "Vuosi: " + QString::number(Calendar->yearShown()));
            DescribeForReader(B, "Muuta vuotta");
        }
    };
    NamePage();
    QObject::connect(Calendar, &QCalendarWidget::currentPageChanged, Calendar, NamePage);
}

void SetCalendarSelectionShown(QCalendarWidget* Calendar, bool Shown) {
    Calendar->setProperty(SelectionShownProperty, Shown);
}

void AnnounceSelectedDay(QCalendarWidget* Calendar) {
    if (!QAccessible::isActive()) return;
    QAbstractItemView* View = DayView(Calendar);
    const qint64 Offset = FirstShownDay(Calendar).daysTo(Calendar->selectedDate());
    if (!View || Offset < 0 || Offset >= Weeks * WeekDays) return;
    QAccessibleEvent Event(View, QAccessible::Focus);
    Event.setChild(SlotOf(static_cast<int>(Offset / WeekDays) + 1, static_cast<int>(Offset % WeekDays) + 1));
    QAccessible::updateAccessibility(&Event);
}

void AnnounceFocus(QWidget* W) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent Event(W, QAccessible::Focus);
    QAccessible::updateAccessibility(&Event);
}

void AnnounceTaskDays(QCalendarWidget* Calendar) {
    if (!QAccessible::isActive()) return;
    QAbstractItemView* View = DayView(Calendar);
    if (!View) return;
    if (auto* Grid = dynamic_cast<TCalendarViewAccessible*>(QAccessible::queryAccessibleInterface(View)))
        Grid->TaskDaysChanged();
}

void MakeFocusHolder(QWidget* Holder) {
    InstallOurInterfaces();
    Holder->setProperty(FocusHolderProperty, true);
    Remake(Holder);
}

void MakePanel(QWidget* Container) {
    InstallOurInterfaces();
    Container->setProperty(PanelProperty, true);
    Remake(Container);
}

void AnnounceCurrentOnFocus(QAbstractItemView* View) {
    // The view's own focus event is sent after its focus-in: the row's follows it.
    class TWatch : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject* Watched, QEvent* Event) override {
            if (Event->type() == QEvent::FocusIn && QAccessible::isActive())
                QTimer::singleShot(0, Watched, [View = static_cast<QAbstractItemView*>(Watched)] {
                    const QModelIndex Current = View->currentIndex();
                    if (!View->hasFocus() || !Current.isValid()) return;
                    QAccessibleEvent Focus(View, QAccessible::Focus);
                    Focus.setChild(Current.row());
                    QAccessible::updateAccessibility(&Focus);
                });
            return false;
        }
    };
    View->installEventFilter(new TWatch(View));
}

void AnnounceRowChanges(QAbstractItemView* View) {
    QAbstractItemModel* Model = View->model();
    auto Tell = [View](QAccessible::Event Type, const QModelIndex& Parent, int First, int Last) {
        if (!QAccessible::isActive() || Parent.isValid()) return;
        for (int Row = First; Row <= Last; ++Row) {
            QAccessibleEvent Event(View, Type);
            Event.setChild(Row);
            QAccessible::updateAccessibility(&Event);
        }
    };
    // A new row is told once the view knows it; a row going away while it is still there.
    QObject::connect(Model, &QAbstractItemModel::rowsInserted, View,
                     [Tell](const QModelIndex& P, int F, int L) { Tell(QAccessible::ObjectCreated, P, F, L); });
    QObject::connect(Model, &QAbstractItemModel::rowsAboutToBeRemoved, View,
                     [Tell](const QModelIndex& P, int F, int L) { Tell(QAccessible::ObjectDestroyed, P, F, L); });
}

void MakeStepControl(QWidget* W) {
    InstallOurInterfaces();
    W->setProperty(StepProperty, true);
    Remake(W);
}

void SetStepValue(QWidget* W, double Value, const QString& Spoken) {
    if (W->property(StepValueProperty).toDouble() == Value && W->property(StepTextProperty).toString() == Spoken &&
        W->property(StepValueProperty).isValid())
        return;
    W->setProperty(StepValueProperty, Value);
    W->setProperty(StepTextProperty, Spoken);
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent Event(W, Value);
    QAccessible::updateAccessibility(&Event);
}

void MakeMenuAccessible(QMenu* Menu, const QString& Name) {
    InstallOurInterfaces();
    Menu->setProperty(MenuProperty, true);
    Remake(Menu);
    NameForReader(Menu, Name);
    // Once the menu shows: its first row that can be chosen takes the focus, where none has it.
    QObject::connect(Menu, &QMenu::aboutToShow, Menu, [Menu] {
        if (!QAccessible::isActive()) return;
        QTimer::singleShot(0, Menu, [Menu] {
            if (!Menu->isVisible() || Menu->activeAction()) return;
            for (QAction* Action : Menu->actions())
                if (!Action->isSeparator() && Action->isEnabled() && Action->isVisible()) {
                    Menu->setActiveAction(Action);
                    return;
                }
        });
    });
}

void NameForReader(QWidget* W, const QString& Name) {
    if (W->accessibleName() != Name) W->setAccessibleName(Name);
}

void DescribeForReader(QWidget* W, const QString& Description) {
    if (W->accessibleDescription() != Description) W->setAccessibleDescription(Description);
}
