// The text view window: its font settings under [Raportti], the grid and text box forms, the
// caption, closing with Esc and where the placement goes.
#include "forms/TxtForm.h"

#include "framework/VornForms.h"
#include "framework/VornScreen.h"
#include "framework/VornText.h"
#include "lib/VornFiles.h"
#include "lib/VornIni.h"
#include "support/FixedClock.h"
#include "support/ScriptedMsgBox.h"
#include "support/TempDir.h"
#include "support/ui/WindowParts.h"
#include "support/ui/dialogs_Input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>

namespace {

// The grid's rows and the text of a row's cell, in code page 1252.
int RowCount(const TTextViewForm& View) { return Part<QTableWidget>(&View, "StringGrid")->rowCount(); }
// A row without an item reads as an empty string, so an empty result does not tell a missing item
// from an empty one.
std::string Cell(const TTextViewForm& View, int Row) {
    const QTableWidgetItem* Item = Part<QTableWidget>(&View, "StringGrid")->item(Row, 0);
    return Item ? FromQ(Item->text()) : std::string();
}

// Points the global SettingsFileName at a file in a temporary directory for the length of one
// test, so that fonts and placements are stored there.
class TextViewFormTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so Form is constructed while SettingsFileName
    // still has its old value. Only what Form reads or writes later, as in Show, goes to the
    // temporary file.
    TextViewFormTest() {
        SetScreenSize(1920, 1080);
        SavedPlacementFile_ = SettingsFileName;
        SettingsFileName = Dir.File("Ormelin.ini");
    }
    // Runs before the members are destroyed: the old file name is back by the time Form goes. Form
    // is declared after Dir and so is destroyed before it.
    ~TextViewFormTest() override {
        SettingsFileName = SavedPlacementFile_;
        SetScreenSize(0, 0);
    }
    // Reads the file anew on each call, so it gives what was really stored. A missing key comes
    // back as "(none)", which differs from a key stored empty.
    std::string Setting(const std::string& Key) {
        std::string Value;
        ReadIniString("Raportti", Key, "(none)", SettingsFileName, Value);
        return Value;
    }

    FixedClock Clock;
    ScriptedMsgBox Boxes;
    TempDir Dir;
    TTextViewForm Form;

private:
    std::string SavedPlacementFile_;
};

// A missing font becomes Courier New, and a size that is missing, below 5 or not a number becomes
// 9. Size 4 is replaced while 5 is kept, which pins the limit. The last row shows that section and
// key names match in any case.
TEST_F(TextViewFormTest, FontSettingsAreRepairedWhenMissingOrTooSmall) {
    struct Row {
        const char* Name;
        const char* Settings;  // the settings file before the first showing
        const char* Font;      // then in use and stored
        const char* FontSize;
    };
    const Row Rows[] = {
        {"NoSection", "[Ormelo]\r\nPaikka=1,2,3,4\r\n", "Courier New", "9"},
        {"SizeBelowFive", "[Raportti]\r\nFont=Liberation Sans\r\nFontSize=4\r\n", "Liberation Sans", "9"},
        {"SizeNoNumber", "[Raportti]\r\nFontSize=kello\r\n", "Courier New", "9"},
        {"SizeFiveKept", "[Raportti]\r\nFontSize=5\r\n", "Courier New", "5"},
        {"SizeTwelveKept", "[RAPORTTI]\r\nFONT=DejaVu Sans Mono\r\nFONTSIZE=12\r\n", "DejaVu Sans Mono", "12"},
    };
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.Name);
        // A new window for each row, so no font is carried over from the row before. The settings
        // are written after it is constructed, so they must be read by Show.
        TTextViewForm View;
        Dir.Write("Ormelin.ini", R.Settings);
        View.Show(Dir.File("puuttuu.log"), "Arkisto", true);
        QPlainTextEdit* Memo = Part<QPlainTextEdit>(&View, "Memo");
        EXPECT_EQ(Memo->font().family().toStdString(), R.Font);
        EXPECT_EQ(Memo->font().pointSize(), std::stoi(R.FontSize));
        EXPECT_EQ(Setting("Font"), R.Font);
        EXPECT_EQ(Setting("FontSize"), R.FontSize);
        // Rows are twice the font size high, in pixels; the font is the stored one.
        EXPECT_EQ(Part<QTableWidget>(&View, "StringGrid")->rowHeight(0), 2 * std::stoi(R.FontSize));
        EXPECT_EQ(Part<QTableWidget>(&View, "StringGrid")->font().family().toStdString(), R.Font);
        EXPECT_EQ(Part<QTableWidget>(&View, "StringGrid")->font().pointSize(), std::stoi(R.FontSize));
    }
    // The file's other sections stay as they were.
    Dir.Write("Ormelin.ini", "[Ormelo]\r\nPaikka=1,2,3,4\r\n");
    // This settings file has no [Raportti], so storing the repaired font has to add the section
    // without touching [Ormelo].
    Form.Show(Dir.File("puuttuu.log"), "", true);
    std::string Other;
    ReadIniString("Ormelo", "Paikka", "", SettingsFileName, Other);
    EXPECT_EQ(Other, "1,2,3,4");
    EXPECT_EQ(Setting("FontSize"), "9");
}

TEST_F(TextViewFormTest, GridShowsEachCleanedLineInItsOwnRow) {
    // A tab, DOS letters and a terminal colour sequence, with CR LF, CR and LF line ends.
    const std::string File =
        Dir.Write("tehtavat.log", "15.06.2024\tLa\tkokous\r\n\x8e\x84\x99\x94\r\x1b[1;31mPunainen\x1b[0m\n");
    Form.Show(File, "Arkisto", true);
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Form.Caption(), "Arkisto - " + File);
    EXPECT_FALSE(Part<QTableWidget>(&Form, "StringGrid")->isHidden());
    EXPECT_TRUE(Part<QPlainTextEdit>(&Form, "Memo")->isHidden());
    ASSERT_EQ(RowCount(Form), 3);
    EXPECT_EQ(Part<QTableWidget>(&Form, "StringGrid")->columnCount(), 1);
    // Tabs become spaces up to the next multiple of 8: the date ends at column 10 and is filled to
    // 16, "La" ends at 18 and is filled to 24.
    EXPECT_EQ(Cell(Form, 0), "15.06.2024      La      kokous");
    // The DOS bytes are turned into code page 1252, for example 8E into C4 (Ä).
    EXPECT_EQ(Cell(Form, 1), "\xc4\xe4\xd6\xf6");
    EXPECT_EQ(Cell(Form, 2), "Punainen");
    // The application has no focus widget when its window is not active; the form's own focus
    // widget is then checked instead.
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget() : Form.focusWidget(),
              Part<QTableWidget>(&Form, "StringGrid"));
}

TEST_F(TextViewFormTest, MemoShowsTheLinesReadOnly) {
    const std::string File = Dir.Write("muistio.txt", "eka\r\n\ttoka\r\n");
    Form.Show(File, "", false);
    EXPECT_EQ(Form.Caption(), File);
    EXPECT_TRUE(Part<QTableWidget>(&Form, "StringGrid")->isHidden());
    EXPECT_FALSE(Part<QPlainTextEdit>(&Form, "Memo")->isHidden());
    // The last line end adds no empty line, and a tab at the start of a line gives 8 spaces.
    EXPECT_EQ(Part<QPlainTextEdit>(&Form, "Memo")->toPlainText().toStdString(), "eka\n        toka");
    EXPECT_TRUE(Part<QPlainTextEdit>(&Form, "Memo")->isReadOnly());
    EXPECT_EQ(Part<QPlainTextEdit>(&Form, "Memo")->textCursor().position(), 0);
}

TEST_F(TextViewFormTest, MissingFileGivesAnEmptyView) {
    const std::string File = Dir.File("puuttuu.log");
    Form.Show(File, "Arkisto", true);
    EXPECT_EQ(Form.Caption(), "Arkisto - " + File);
    // The grid keeps one empty row for a missing file; it does not go down to none.
    EXPECT_EQ(RowCount(Form), 1);
    EXPECT_EQ(Cell(Form, 0), "");
    Form.Show(File, "", false);
    EXPECT_EQ(Part<QPlainTextEdit>(&Form, "Memo")->toPlainText().toStdString(), "");
}

TEST_F(TextViewFormTest, ShowingAgainShowsOnlyTheFileAsItIsNow) {
    const std::string File = Dir.Write("tehtavat.log", "yksi\r\nkaksi\r\nkolme\r\n");
    // The text box is filled first, so the last showing below must replace its three old lines.
    Form.Show(File, "Arkisto", false);
    Form.Show(File, "Arkisto", true);
    EXPECT_EQ(RowCount(Form), 3);
    Dir.Write("tehtavat.log", "uusi\r\n");
    Form.Show(File, "Arkisto", true);
    // Three rows must shrink to one; rows left from the longer file would show here.
    EXPECT_EQ(RowCount(Form), 1);
    EXPECT_EQ(Cell(Form, 0), "uusi");
    Form.Show(File, "Arkisto", false);
    EXPECT_EQ(Part<QPlainTextEdit>(&Form, "Memo")->toPlainText().toStdString(), "uusi");
}

TEST_F(TextViewFormTest, EscClosesAndStoresThePlacementUnderRaportti) {
    const std::string File = Dir.Write("tehtavat.log", "rivi\r\n");
    Form.Show(File, "Arkisto", true);
    // The placement is the client area's corner and size.
    Form.setGeometry(100, 120, 400, 300);
    // The key goes to the child that has the focus, not to the form, so Esc must work from there.
    SendKey(Form.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Form.Caption(), "Raportti");
    EXPECT_EQ(Setting("Paikka"), "100,120,400,300");
    // The next showing takes that placement back.
    Form.setGeometry(0, 0, 315, 229);
    // The geometry was changed while the window was hidden, so the old one can only return if Show
    // applies the stored placement.
    Form.Show(File, "Arkisto", true);
    EXPECT_EQ(Form.geometry(), QRect(100, 120, 400, 300));
}

TEST_F(TextViewFormTest, ColumnFillsTheWindowWidth) {
    Form.Show(Dir.File("puuttuu.log"), "", true);
    Form.resize(500, 200);
    EXPECT_EQ(Part<QTableWidget>(&Form, "StringGrid")->columnWidth(0), Form.Width() - 2);
}

TEST_F(TextViewFormTest, LineWiderThanTheWindowIsShownWholeWithAScrollBar) {
    const std::string Long = "15.06.2024\tLa\t" + std::string(200, 'x') + " loppu";
    Dir.Write("tehtavat.log", "01.06.2024\tLa\tlyhyt\r\n" + Long + "\r\n");
    Form.Show(Dir.File("tehtavat.log"), "Arkisto", true);
    Form.resize(400, 200);
    // Lets the pending resize and layout events run before the column and the scroll range are
    // measured.
    QApplication::processEvents();
    // Measures the cell's text with its tabs already expanded, in the grid's own font, since that
    // is what the column must hold.
    const int Needed = QFontMetrics(Part<QTableWidget>(&Form, "StringGrid")->font())
                           .horizontalAdvance(QString::fromStdString(Cell(Form, 1)));
    EXPECT_GT(Part<QTableWidget>(&Form, "StringGrid")->columnWidth(0), Needed);
    // With eliding on, a text too wide for its cell would be cut short with dots.
    EXPECT_EQ(Part<QTableWidget>(&Form, "StringGrid")->textElideMode(), Qt::ElideNone);
    EXPECT_GT(Part<QTableWidget>(&Form, "StringGrid")->horizontalScrollBar()->maximum(), 0);
    // A window wider than the longest line: the column fills it, no scroll bar.
    Form.resize(Needed + 100, 200);
    QApplication::processEvents();
    EXPECT_EQ(Part<QTableWidget>(&Form, "StringGrid")->columnWidth(0), Form.Width() - 2);
    EXPECT_EQ(Part<QTableWidget>(&Form, "StringGrid")->horizontalScrollBar()->maximum(), 0);
}

TEST_F(TextViewFormTest, ReadErrorNamesTheFileAndKeepsTheView) {
    Form.Show(Dir.File("puuttuu.log"), "Arkisto", true);
    // The process's own memory opens as a file but its first page cannot be read: the error
    // the platform raises for a failed read.
    const std::string Unreadable = "/proc/self/mem";
    // Only EInOutError is caught; an exception of another type leaves the test and fails it. FAIL
    // returns from the test when Show raises nothing.
    try {
        Form.Show(Unreadable, "Arkisto", true);
        FAIL() << "no error raised";
    } catch (const EInOutError& E) {
        EXPECT_NE(std::string(E.what()).find(Unreadable), std::string::npos) << E.what();
    }
    // The window stays open with the single empty row of the first showing.
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(RowCount(Form), 1);
}

}  // namespace
