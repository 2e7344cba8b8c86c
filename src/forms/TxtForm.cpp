// TxtForm: TTextViewForm, the text view window (the archive view) with its font and placement.
#include "forms/TxtForm.h"

#include "forms/Accessibility.h"

#include "framework/VornApp.h"
#include "framework/VornScreen.h"
#include "framework/VornText.h"
#include "lib/VornFiles.h"
#include "lib/VornIni.h"
#include "lib/VornTxtCnv.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

// Shows a text file in one window, either as a one-column grid with a row per line or as a
// read-only memo. Show reads the placement and font, empties both views and unhides one of them;
// LoadFile then fills whichever that is, so the choice must come first. The widest line LoadFile
// measures is kept in the form, and FormResize uses it for the column width again at every resize.
// Closing puts back the caption that Show saved and stores the placement; Esc reaches the same
// close through the event filter.
TTextViewForm* TextViewForm = nullptr;

namespace {

// Part of the stored settings' format: under another name the user's saved font would no longer be
// found.
const char* const SettingsSection = "Raportti";
// The character the Esc key gives.
constexpr char EscapeChar = 27;

}  // namespace

TTextViewForm::TTextViewForm(QWidget* Parent) : TVornForm(Parent) {
    setWindowFlag(Qt::Window);
    SetCaption("TextView");
    QFont F("Courier New");
    setFont(F);

    StringGrid = new QTableWidget(1, 1, this);
    StringGrid->setObjectName("StringGrid");
    StringGrid->setFrameShape(QFrame::NoFrame);
    StringGrid->setShowGrid(false);
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid->horizontalHeader()->hide();
    StringGrid->verticalHeader()->hide();
    StringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lets Show set rows of 2 * FontSize pixels, as low as 10 at size 5, where the style's own
    // minimum could force them taller.
    StringGrid->verticalHeader()->setMinimumSectionSize(1);
    StringGrid->setWordWrap(false);
    // A line wider than the window is shown whole, with a horizontal scroll bar, never cut.
    StringGrid->setTextElideMode(Qt::ElideNone);
    StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    StringGrid->setFont(F);
    NameForReader(StringGrid, "Tiedoston rivit");

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setFont(F);
    NameForReader(Memo, "Tiedoston teksti");
    NameForReader(Memo->verticalScrollBar(), "Pystysuora vieritys");
    NameForReader(Memo->horizontalScrollBar(), "Vaakasuora vieritys");

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(StringGrid);
    Layout->addWidget(Memo);
    Memo->hide();

    // Key preview: the form sees each key before its controls.
    for (QWidget* W : {static_cast<QWidget*>(this), static_cast<QWidget*>(StringGrid), StringGrid->viewport(),
                       static_cast<QWidget*>(Memo), Memo->viewport()})
        W->installEventFilter(this);

    // Centred on the desktop at the design size until a stored placement says otherwise.
    resize(315, 229);
    move((ScreenWidth() - 315) / 2, (ScreenHeight() - 229) / 2);
}

TTextViewForm::~TTextViewForm() {
    // Clears the global only when it points at this instance, so destroying another form leaves it
    // valid.
    if (TextViewForm == this) TextViewForm = nullptr;
}

void TTextViewForm::Show(const std::string& FileName, const std::string& Title, bool Grid) {
    show();
    SetCaption("Raportti");
    LoadPlacement();

    TIniFile Ini;
    Ini.Open(SettingsFileName);
    // The fallback is the grid's present family: Courier New at the first Show, later the one the
    // previous Show set.
    if (!Ini.ReadString(SettingsSection, "Font", FromQ(StringGrid->font().family()), FontName))
        Ini.WriteString(SettingsSection, "Font", FontName);
    Ini.ReadInteger(SettingsSection, "FontSize", 0, FontSize);
    // A missing size reads as 0 and so also becomes 9: a stored 4 is replaced and written back, a
    // stored 5 stays.
    if (FontSize < 5) {
        FontSize = 9;
        Ini.WriteInteger(SettingsSection, "FontSize", FontSize);
    }
    Ini.Close();

    FormResize();
    SavedTitle = Caption();
    SetCaption(Title.empty() ? FileName : Title + " - " + FileName);

    QFont F(ToQ(FontName));
    F.setPointSize(FontSize);

    Memo->hide();
    Memo->setFont(F);
    Memo->clear();

    StringGrid->hide();
    // The last file's width must not widen the column for this one; LoadFile sets it again only
    // when it fills the grid.
    WidestLine_ = 0;
    StringGrid->setFont(F);
    // Applies to the rows LoadFile adds later: size 9 gives rows 18 pixels high.
    StringGrid->verticalHeader()->setDefaultSectionSize(2 * FontSize);
    StringGrid->clear();
    StringGrid->setColumnCount(1);
    StringGrid->setRowCount(1);
    StringGrid->setRowHeight(0, 2 * FontSize);

    if (Grid)
        StringGrid->show();
    else
        Memo->show();

    // A file that is not found leaves the chosen view empty and raises no error. An exception from
    // LoadFile skips the raising and activating below, but the window is already shown by then.
    if (FileFound(FileName)) LoadFile(FileName);

    show();
    raise();
    activateWindow();
}

void TTextViewForm::LoadFile(const std::string& FileName) {
    std::vector<std::string> Lines;
    auto Fill = [this, &Lines] {
        for (std::string& L : Lines) PrepareViewLine(L);
        // isHidden tells which view Show chose, whether or not the window itself is on screen.
        if (!Memo->isHidden()) {
            QStringList Text;
            Text.reserve(static_cast<qsizetype>(Lines.size()));
            for (const std::string& L : Lines) Text.append(ToQ(L));
            Memo->setPlainText(Text.join('\n'));
            Memo->moveCursor(QTextCursor::Start);
            Memo->setReadOnly(true);
            Memo->setFocus();
        } else if (!Lines.empty()) {
            // Holds back repainting until all rows and the column width are in place.
            StringGrid->setUpdatesEnabled(false);
            StringGrid->setRowCount(static_cast<int>(Lines.size()));
            const QFontMetrics Metrics(StringGrid->font());
            int Widest = 0;
            for (size_t R = 0; R < Lines.size(); ++R) {
                const QString Line = ToQ(Lines[R]);
                Widest = std::max(Widest, Metrics.horizontalAdvance(Line));
                auto* Item = new QTableWidgetItem(Line);
                // An empty line is still heard as a line.
                if (Line.trimmed().isEmpty()) Item->setData(Qt::AccessibleTextRole, QString::fromUtf8("tyhjä rivi"));
                StringGrid->setItem(static_cast<int>(R), 0, Item);
            }
            // The cell's text margins, as the item delegate draws them.
            const int Margin = StringGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, StringGrid) + 1;
            // A widest line of 700 pixels with a margin of 3 gives 706. In a window 315 wide
            // FormResize then takes max(313, 706), and the grid scrolls sideways.
            WidestLine_ = Widest + 2 * Margin;
            FormResize();
            StringGrid->setUpdatesEnabled(true);
            StringGrid->setFocus();
        }
    };
    try {
        ReadTextLines(FileName, Lines);
    } catch (const EInOutError&) {
        // Whatever was read before the error is shown; the error goes on to the caller.
        Fill();
        throw;
    }
    Fill();
}

// The caption goes back before the placement is saved, so saving runs under the same caption as
// LoadPlacement did in Show.
void TTextViewForm::FormClose() {
    SetCaption(SavedTitle);
    SavePlacement();
    TVornForm::FormClose();
}

void TTextViewForm::FormKeyPress(char Key) {
    if (Key == EscapeChar) close();
}

// The column is as wide as the window, or as its widest line when that is wider.
void TTextViewForm::FormResize() { StringGrid->setColumnWidth(0, std::max(Width() - 2, WidestLine_)); }

void TTextViewForm::resizeEvent(QResizeEvent* Event) {
    TVornForm::resizeEvent(Event);
    FormResize();
}

// The filter sits on the form, both views and their viewports, and a key a child ignores travels
// on to its parent, so one Esc could be seen several times. Only the focused widget's event
// counts, or the form's own when nothing has the focus. Returning true stops the key there; other
// keys go on to the base class.
bool TTextViewForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        // Act once, where the key arrives first.
        QWidget* Target = focusWidget() ? focusWidget() : this;
        if (Watched == Target && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
            SafeCall([this] { FormKeyPress(EscapeChar); });
            return true;
        }
    }
    return TVornForm::eventFilter(Watched, Event);
}
