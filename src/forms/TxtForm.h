// TxtForm: TTextViewForm, the text view window (the archive view) with its font and placement.
//
// The text view window: a read-only view of a text file, as a one-column grid (one row per
// line) or as a text box, every line cleaned for viewing first. Its font and its placement are
// kept in the settings file under [Raportti], whatever the caption shows. One instance lives for
// the whole run and is hidden, not destroyed, when closed.
#pragma once

#include "framework/VornForms.h"

#include <cstdint>
#include <string>

class QPlainTextEdit;
class QTableWidget;

class TTextViewForm : public TVornForm {
    Q_OBJECT
public:
    explicit TTextViewForm(QWidget* Parent = nullptr);
    ~TTextViewForm() override;

    // Shows the window with the file's lines, in the grid when Grid is true. The caption is the
    // file name, after Title and " - " when Title is not empty. A missing file gives an empty
    // view; one that cannot be read raises EInOutError, keeping the lines read before it.
    void Show(const std::string& FileName, const std::string& Title, bool Grid);

protected:
    void FormClose() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Fills the visible view from the file.
    void LoadFile(const std::string& FileName);
    // Esc closes the window.
    void FormKeyPress(char Key);
    // The grid's column: the window's width - 2, or the widest line's when that is wider.
    void FormResize();

    QTableWidget* StringGrid;
    QPlainTextEdit* Memo;
    std::string FontName;
    int32_t FontSize = 0;
    std::string SavedTitle;
    int WidestLine_ = 0;  // pixels the grid's widest line needs, its cell margins included
};

// The one text view window, made by the program's entry point.
extern TTextViewForm* TextViewForm;
