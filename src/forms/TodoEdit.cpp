// TodoEdit: TTodoForm, the task dialog "Tehtävä": one task's text and date, and its four ways out.
#include "forms/TodoEdit.h"

#include "forms/Accessibility.h"

#include "framework/VornApp.h"
#include "framework/VornForms.h"
#include "framework/VornText.h"
#include "lib/VornTimes.h"
#include "rtl/Cp1252.h"
#include "rtl/SysUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <cmath>

TTodoForm* TodoForm = nullptr;

namespace {

constexpr int DesignFontPixels = 13;

// Takes only text that code page 1252 can hold: the data file stores the task in it, so what
// the field shows is what is saved.
class TCp1252Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& Input, int& /*Pos*/) const override {
        return IsCp1252Representable(Input.toStdString()) ? Acceptable : Invalid;
    }
};

}  // namespace

// ---- TSpinButton ----

TSpinButton::TSpinButton(QWidget* Parent) : QWidget(Parent) {
    setFocusPolicy(Qt::StrongFocus);
    Up_ = new QToolButton(this);
    Down_ = new QToolButton(this);
    for (QToolButton* B : {Up_, Down_}) {
        B->setFocusPolicy(Qt::NoFocus);
        B->setAutoRepeat(true);
    }
    Up_->setArrowType(Qt::UpArrow);
    Down_->setArrowType(Qt::DownArrow);
    connect(Up_, &QToolButton::clicked, this, &TSpinButton::UpClick);
    connect(Down_, &QToolButton::clicked, this, &TSpinButton::DownClick);
}

void TSpinButton::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Up) {
        emit UpClick();
    } else if (Event->key() == Qt::Key_Down) {
        emit DownClick();
    } else {
        QWidget::keyPressEvent(Event);
        return;
    }
    Event->accept();
}

void TSpinButton::focusInEvent(QFocusEvent* Event) {
    QWidget::focusInEvent(Event);
    update();
    emit Enter();
}

void TSpinButton::focusOutEvent(QFocusEvent* Event) {
    QWidget::focusOutEvent(Event);
    update();
    emit Exit();
}

void TSpinButton::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    const int Half = height() / 2;
    Up_->setGeometry(1, 1, width() - 2, Half - 1);
    Down_->setGeometry(1, Half, width() - 2, height() - Half - 1);
}

void TSpinButton::paintEvent(QPaintEvent* /*Event*/) {
    if (!hasFocus()) return;
    QPainter P(this);
    QStyleOptionFocusRect Option;
    Option.initFrom(this);
    Option.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Option, &P, this);
}

// ---- TTodoForm ----

TTodoForm::TTodoForm(QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(ToQ("Teht\xe4v\xe4"));
    setModal(true);
    QFont F(DrawnFamily("Arial"));
    F.setPixelSize(DesignFontPixels);
    setFont(F);

    // Behind DateEdit, as in the design, where the edit covers it.
    Label1 = new QLabel(ToQ("pvm"), this);

    // Created in tab order.
    TodoEdit = new QLineEdit(this);
    TodoEdit->setObjectName("TodoEdit");
    TodoEdit->setToolTip(ToQ("Teht\xe4v\xe4n kuvaus"));
    TodoEdit->setValidator(new TCp1252Validator(TodoEdit));

    DateEdit = new QLineEdit(this);
    DateEdit->setObjectName("DateEdit");
    // No placeholder: a grey date in the empty field read as the task's date.
    DateEdit->setToolTip(ToQ("Teht\xe4v\xe4n p\xe4iv\xe4ys, voi olla tyhj\xe4"));

    SpinButtonPv = new TSpinButton(this);
    SpinButtonPv->setObjectName("SpinButtonPv");
    SpinButtonPv->setToolTip(ToQ("Siirtyminen p\xe4iv\xe4ll\xe4 (yl\xf6s/alas) [PgUp/PgDn]"));
    SpinButtonVk = new TSpinButton(this);
    SpinButtonVk->setObjectName("SpinButtonVk");
    SpinButtonVk->setToolTip(ToQ("Siirtyminen viikolla (yl\xf6s/alas) [Shift-PgUp/PgDn]"));
    SpinButtonKk = new TSpinButton(this);
    SpinButtonKk->setObjectName("SpinButtonKk");
    SpinButtonKk->setToolTip(ToQ("Siirtyminen kuukaudella (yl\xf6s/alas) [Ctrl-PgUp/PgDn]"));

    PermanentChk = new QCheckBox(ToQ("Pysyv\xe4"), this);
    PermanentChk->setObjectName("PermanentChk");
    PermanentChk->setFocusPolicy(Qt::NoFocus);
    PermanentChk->setVisible(false);

    OkBtn = new QPushButton("OK", this);
    OkBtn->setObjectName("OkBtn");
    OkBtn->setToolTip(ToQ("Hyv\xe4ksy muutokset"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton("Peru", this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setToolTip("Perutaan muutokset");
    DelBtn = new QPushButton("P&oista", this);
    DelBtn->setObjectName("DelBtn");
    DelBtn->setToolTip(ToQ("Poistetaan teht\xe4v\xe4"));
    ArchiveBtn = new QPushButton("&Arkistoi", this);
    ArchiveBtn->setObjectName("ArchiveBtn");
    ArchiveBtn->setToolTip(ToQ("Arkistoidaan teht\xe4v\xe4"));
    // Bound explicitly: the platform's mnemonic rules differ between platforms.
    DelBtn->setShortcut(QKeySequence(Qt::ALT | Qt::Key_O));
    ArchiveBtn->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));

    Label1->setObjectName("Label1");
    PvLb = new QLabel("pv", this);
    PvLb->setObjectName("PvLb");
    VkLb = new QLabel("vk", this);
    VkLb->setObjectName("VkLb");
    KkLb = new QLabel("kk", this);
    KkLb->setObjectName("KkLb");
    DayLabel = new QLabel("Ma", this);
    DayLabel->setObjectName("DayLabel");
    for (QLabel* L : {Label1, PvLb, VkLb, KkLb, DayLabel}) L->setFocusPolicy(Qt::NoFocus);

    // Names a screen reader speaks; the tips stay the descriptions.
    NameForReader(TodoEdit, ToQ("Teht\xe4v\xe4"));
    NameForReader(DateEdit, ToQ("P\xe4iv\xe4m\xe4\xe4r\xe4"));
    NameForReader(Label1, ToQ("P\xe4iv\xe4m\xe4\xe4r\xe4"));
    struct TSpinNames {
        TSpinButton* Spin;
        const char* Name;
        const char* Forward;
        const char* Back;
    };
    for (const TSpinNames& N :
         {TSpinNames{SpinButtonPv, "P\xe4iv\xe4", "P\xe4iv\xe4 eteenp\xe4in", "P\xe4iv\xe4 taaksep\xe4in"},
          TSpinNames{SpinButtonVk, "Viikko", "Viikko eteenp\xe4in", "Viikko taaksep\xe4in"},
          TSpinNames{SpinButtonKk, "Kuukausi", "Kuukausi eteenp\xe4in", "Kuukausi taaksep\xe4in"}}) {
        MakeStepControl(N.Spin);
        NameForReader(N.Spin, ToQ(N.Name));
        NameForReader(N.Spin->UpButton(), ToQ(N.Forward));
        NameForReader(N.Spin->DownButton(), ToQ(N.Back));
    }

    setTabOrder(TodoEdit, DateEdit);
    setTabOrder(DateEdit, SpinButtonPv);
    setTabOrder(SpinButtonPv, SpinButtonVk);
    setTabOrder(SpinButtonVk, SpinButtonKk);
    setTabOrder(SpinButtonKk, OkBtn);
    setTabOrder(OkBtn, CancelBtn);
    setTabOrder(CancelBtn, DelBtn);
    setTabOrder(DelBtn, ArchiveBtn);

    connect(DateEdit, &QLineEdit::textChanged, this, [this] { SafeCall([this] { DateEditChange(); }); });
    // Runs before Enter reaches the default button, so OK reads the rewritten field.
    connect(DateEdit, &QLineEdit::returnPressed, this, [this] { SafeCall([this] { DateEditReturn(); }); });
    connect(SpinButtonPv, &TSpinButton::UpClick, this, [this] { SafeCall([this] { SpinButtonPvUpClick(); }); });
    connect(SpinButtonPv, &TSpinButton::DownClick, this, [this] { SafeCall([this] { SpinButtonPvDownClick(); }); });
    connect(SpinButtonVk, &TSpinButton::UpClick, this, [this] { SafeCall([this] { SpinButtonVkUpClick(); }); });
    connect(SpinButtonVk, &TSpinButton::DownClick, this, [this] { SafeCall([this] { SpinButtonVkDownClick(); }); });
    connect(SpinButtonKk, &TSpinButton::UpClick, this, [this] { SafeCall([this] { SpinButtonKkUpClick(); }); });
    connect(SpinButtonKk, &TSpinButton::DownClick, this, [this] { SafeCall([this] { SpinButtonKkDownClick(); }); });
    connect(SpinButtonPv, &TSpinButton::Enter, this, [this] { PvLb->setText("PV"); });
    connect(SpinButtonPv, &TSpinButton::Exit, this, [this] { PvLb->setText("pv"); });
    connect(SpinButtonVk, &TSpinButton::Enter, this, [this] { VkLb->setText("VK"); });
    connect(SpinButtonVk, &TSpinButton::Exit, this, [this] { VkLb->setText("vk"); });
    connect(SpinButtonKk, &TSpinButton::Enter, this, [this] { KkLb->setText("KK"); });
    connect(SpinButtonKk, &TSpinButton::Exit, this, [this] { KkLb->setText("kk"); });

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrTodoCancel); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { done(mrTodoDelete); });
    connect(ArchiveBtn, &QPushButton::clicked, this, [this] { done(mrTodoArchive); });

    // Key preview: the form sees each key before the focused control.
    installEventFilter(this);
    for (QWidget* W : findChildren<QWidget*>()) W->installEventFilter(this);

    ArrangeControls();
    resize(202, 209);
}

TTodoForm::~TTodoForm() {
    // The children go after this object: no handler of the form may run for their last events.
    for (QWidget* W : findChildren<QWidget*>()) {
        W->removeEventFilter(this);
        W->disconnect(this);
    }
    if (TodoForm == this) TodoForm = nullptr;
}

void TTodoForm::Start(const TTodo& Todo, bool NewTask) {
    Todo_ = Todo;
    Given_ = Todo;
    setResult(mrTodoCancel);
    DelBtn->setEnabled(!NewTask);
    ArchiveBtn->setEnabled(!NewTask);
}

TTodoEdit TTodoForm::Outcome() const { return {result(), result() == mrTodoAccept ? Todo_ : Given_}; }

TTodoEdit TTodoForm::Edit(const TTodo& Todo, bool NewTask) {
    Start(Todo, NewTask);
    exec();
    return Outcome();
}

int TTodoForm::FontPixelSize() const { return font().pixelSize(); }

void TTodoForm::ChangeFontSize(int Delta) {
    QFont F = font();
    F.setPixelSize(std::max(1, F.pixelSize() + Delta));
    setFont(F);
    ArrangeControls();
    if (isVisible()) FitToButtons();
}

void TTodoForm::FitToButtons() {
    // The dialog ends 10 px below and to the right of its lowest, rightmost button; where Qt
    // draws the title bar, it is wide enough for the caption.
    setFixedSize(std::max(DelBtn->x() + DelBtn->width() + Scaled(10), CaptionClientWidth(windowTitle())),
                 DelBtn->y() + DelBtn->height() + Scaled(10));
}

int TTodoForm::Scaled(int Design) const {
    return static_cast<int>(std::lround(Design * static_cast<double>(FontPixelSize()) / DesignFontPixels));
}

void TTodoForm::ArrangeControls() {
    auto Place = [this](QWidget* W, int X, int Y, int Wd, int Ht) {
        W->setGeometry(Scaled(X), Scaled(Y), Scaled(Wd), Scaled(Ht));
    };
    Place(TodoEdit, 2, 8, 156, 24);
    Place(DateEdit, 2, 54, 103, 24);
    Place(SpinButtonPv, 108, 56, 17, 25);
    Place(SpinButtonVk, 124, 56, 17, 25);
    Place(SpinButtonKk, 140, 56, 17, 25);
    Place(PermanentChk, 8, 88, 65, 17);
    Place(OkBtn, 8, 120, 41, 25);
    Place(CancelBtn, 53, 120, 41, 25);
    Place(DelBtn, 104, 120, 52, 25);
    Place(ArchiveBtn, 104, 88, 52, 25);
    // Labels are sized to their texts.
    auto PlaceLabel = [this](QLabel* L, int X, int Y) {
        L->move(Scaled(X), Scaled(Y));
        L->adjustSize();
    };
    PlaceLabel(Label1, 5, 56);
    PlaceLabel(DayLabel, 3, 33);
    // The spin buttons stand closer than two capitals are wide: the three labels share the
    // largest font (at most the dialog's) at which a label in capitals and its neighbour in
    // lower case, each centred over its own button, keep a clear gap between their letters.
    const QLabel* SpinLabels[] = {PvLb, VkLb, KkLb};
    const QWidget* Spins[] = {SpinButtonPv, SpinButtonVk, SpinButtonKk};
    QFont LabelFont = font();
    for (int Pixels = LabelFont.pixelSize(); Pixels > 1; --Pixels) {
        LabelFont.setPixelSize(Pixels);
        const QFontMetrics Metrics(LabelFont);
        // The ink's reach left and right of the middle of a text drawn centred.
        auto Reach = [&Metrics](const QString& Text, bool Right) {
            const int Advance = Metrics.horizontalAdvance(Text);
            const QRect Ink = Metrics.boundingRect(Text);
            return Right ? Ink.right() + 1 - Advance / 2 : (Advance + 1) / 2 - Ink.left();
        };
        bool Fits = true;
        for (int I = 0; I + 1 < 3 && Fits; ++I) {
            const QString Left = SpinLabels[I]->text(), Right = SpinLabels[I + 1]->text();
            const int Pitch = Spins[I + 1]->geometry().center().x() - Spins[I]->geometry().center().x();
            const int Gap = std::max(2, Scaled(2));
            Fits = Reach(Left.toUpper(), true) + Reach(Right.toLower(), false) + Gap <= Pitch &&
                   Reach(Left.toLower(), true) + Reach(Right.toUpper(), false) + Gap <= Pitch;
        }
        if (Fits) break;
    }
    for (QLabel* L : {PvLb, VkLb, KkLb}) L->setFont(LabelFont);
    // A spin button's label is in upper case while the button holds the focus: it is as wide as
    // its wider form, centred over its button, so neither form is cut.
    auto PlaceSpinLabel = [this](QLabel* L, const QWidget* Spin) {
        const QFontMetrics Metrics(L->font());
        int Wide = 0;
        for (const QString& Text : {L->text().toLower(), L->text().toUpper()}) {
            // The ink may reach past the advance (the right side of a "V").
            const QRect Ink = Metrics.boundingRect(Text);
            Wide = std::max({Wide, Metrics.horizontalAdvance(Text), Ink.right() + 1 - std::min(0, Ink.left())});
        }
        Wide += 2 * L->margin();
        L->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        L->setGeometry(Spin->x() + (Spin->width() - Wide) / 2, Scaled(40), Wide, L->sizeHint().height());
    };
    PlaceSpinLabel(PvLb, SpinButtonPv);
    PlaceSpinLabel(VkLb, SpinButtonVk);
    PlaceSpinLabel(KkLb, SpinButtonKk);
    Label1->lower();
}

void TTodoForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    if (!Event->spontaneous()) FormShow();
}

void TTodoForm::FormShow() {
    FitToButtons();
    TodoEdit->setText(ToQ(Todo_.Text));
    TodoEdit->setFocus();
    ShowDate();
}

void TTodoForm::ShowDate() {
    const QString Text = Todo_.Date == 0 ? QString() : ToQ(DateToStr(Todo_.Date));
    // Setting a different text runs DateEditChange, which takes the date back from it.
    if (DateEdit->text() != Text) DateEdit->setText(Text);
    ShowWeekday();
}

void TTodoForm::ShowWeekday() {
    DayLabel->setText(ToQ(Todo_.WeekdayName()));
    DayLabel->adjustSize();
    NameForReader(DayLabel,
                  Todo_.HasDate() ? ToQ("Viikonp\xe4iv\xe4 " + Todo_.WeekdayName()) : ToQ("Ei p\xe4iv\xe4\xe4"));
    // The step controls say the date they step, its weekday first.
    QString Spoken = ToQ("Ei p\xe4iv\xe4\xe4");
    if (Todo_.HasDate()) {
        uint16_t Y, M, D;
        DecodeDate(Todo_.Date, Y, M, D);
        Spoken = SpokenDate(QDate(Y, M, D));
    }
    for (TSpinButton* Spin : {SpinButtonPv, SpinButtonVk, SpinButtonKk}) SetStepValue(Spin, Todo_.Date, Spoken);
}

void TTodoForm::DateEditChange() {
    if (DateEdit->text().isEmpty()) {
        // OK now gives the task no date: no weekday either. Todo keeps its date, which the
        // field shows again when it is left.
        DayLabel->clear();
        DayLabel->adjustSize();
        return;
    }
    TDateTime D = 0;
    try {
        D = StrToDate(FromQ(DateEdit->text()));
    } catch (const EConvertError&) {
        // Not a date (yet): Todo keeps its last valid date while the user types.
        return;
    }
    // The text stays as typed: "31.01" is a date, but the user may be typing its year still.
    // The field is rewritten in full when it is left and at Enter.
    Todo_.Date = D;
    ShowWeekday();
}

void TTodoForm::DateEditExit() { ShowDate(); }

void TTodoForm::DateEditReturn() {
    // Only a date is rewritten: an empty field still means no date, and a text that is no date
    // still reaches OK, which reports it.
    try {
        StrToDate(FromQ(DateEdit->text()));
    } catch (const EConvertError&) {
        return;
    }
    ShowDate();
}

void TTodoForm::OkBtnClick() {
    const std::string DateText = FromQ(DateEdit->text());
    const TDateTime Date = DateText.empty() ? 0 : StrToDate(DateText);
    Todo_.Text = FromQ(TodoEdit->text());
    Todo_.Date = Date;
}

void TTodoForm::OkClicked() {
    bool Copied = false;
    SafeCall([&] {
        OkBtnClick();
        Copied = true;
    });
    if (Copied) {
        done(mrTodoAccept);
        return;
    }
    // The error was reported; the typed text stays for the user to mend, and nothing is saved.
    DateEdit->setFocus(Qt::OtherFocusReason);
    DateEdit->selectAll();
}

void TTodoForm::StepDate(uint8_t Unit, int32_t Amount) {
    if (DateEdit->text().isEmpty()) Todo_.Date = Now();
    ShiftDate(Todo_.Date, Unit, Amount);
    ShowDate();
    // A step from the date field leaves the new date selected, as a step control's arrows do not
    // touch the field: a screen reader says a new text that the field selects.
    if (DateEdit->hasFocus()) DateEdit->selectAll();
}

void TTodoForm::SpinButtonPvUpClick() { StepDate(suDays, 1); }
void TTodoForm::SpinButtonPvDownClick() { StepDate(suDays, -1); }
void TTodoForm::SpinButtonVkUpClick() { StepDate(suDays, 7); }
void TTodoForm::SpinButtonVkDownClick() { StepDate(suDays, -7); }
void TTodoForm::SpinButtonKkUpClick() { StepDate(suMonths, 1); }
void TTodoForm::SpinButtonKkDownClick() { StepDate(suMonths, -1); }

void TTodoForm::FormKeyDown(int Key, Qt::KeyboardModifiers Shift) {
    // PgUp/PgDn step the date, one row each: tested in order, the first row whose key and exact
    // shift state match runs; AnyShift matches every shift state (none, Alt, Ctrl+Shift, ...).
    constexpr Qt::KeyboardModifiers AnyShift = Qt::KeyboardModifierMask;
    struct TStepKey {
        int Key;
        Qt::KeyboardModifiers Shift;
        void (TTodoForm::*Handler)();
    };
    static const TStepKey StepKeys[] = {
        {Qt::Key_PageUp, Qt::ControlModifier, &TTodoForm::SpinButtonKkUpClick},
        {Qt::Key_PageDown, Qt::ControlModifier, &TTodoForm::SpinButtonKkDownClick},
        {Qt::Key_PageUp, Qt::ShiftModifier, &TTodoForm::SpinButtonVkUpClick},
        {Qt::Key_PageDown, Qt::ShiftModifier, &TTodoForm::SpinButtonVkDownClick},
        {Qt::Key_PageUp, AnyShift, &TTodoForm::SpinButtonPvUpClick},
        {Qt::Key_PageDown, AnyShift, &TTodoForm::SpinButtonPvDownClick},
    };
    // The keypad's PgUp/PgDn carry the keypad flag, which is no shift state.
    Shift &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    for (const TStepKey& R : StepKeys)
        if (R.Key == Key && (R.Shift == AnyShift || R.Shift == Shift)) return (this->*R.Handler)();
}

void TTodoForm::reject() { done(mrTodoCancel); }

bool TTodoForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        // A key unhandled by a control passes on to its parents: act on it once, where it
        // arrives first (the focused control, or the form when nothing holds the focus).
        QWidget* Target = focusWidget() ? focusWidget() : this;
        if (Watched == Target) {
            auto* Key = static_cast<QKeyEvent*>(Event);
            // The Alt key of a disabled button (a new task's "Poista" and "Arkistoi") does
            // nothing: passed on, it would type its letter into the field.
            if ((Key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier)
                for (const QPushButton* B : {DelBtn, ArchiveBtn})
                    if (!B->isEnabled() && B->shortcut() == QKeySequence(Qt::ALT | Qt::Key(Key->key()))) return true;
            SafeCall([&] { FormKeyDown(Key->key(), Key->modifiers()); });
        }
    } else if (Event->type() == QEvent::FocusOut && Watched == DateEdit) {
        // Leaving the field for another control of the dialog, not the window losing the focus.
        // A click on OK leaves the typed text for OK to check: the last valid date shown in its
        // place would be saved without the user having typed it.
        const Qt::FocusReason Reason = static_cast<QFocusEvent*>(Event)->reason();
        if (Reason != Qt::ActiveWindowFocusReason && Reason != Qt::PopupFocusReason && focusWidget() != OkBtn)
            SafeCall([this] { DateEditExit(); });
    }
    return QDialog::eventFilter(Watched, Event);
}
