// The window read in a light, a dark and a high-contrast palette of the desktop: each view drawn,
// and the text of each of its parts measured against the background it stands on.
#include "support/ui/MainFormFixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QPalette>
#include <QStringList>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {
// A palette from its colours in the order of QPalette's roles, as qt6ct's colour schemes list
// them; the inactive group as the active one.
QPalette PaletteOf(const char* Active, const char* Disabled) {
    QPalette P;
    const QStringList A = QString(Active).split(", "), D = QString(Disabled).split(", ");
    for (int R = 0; R < A.size(); ++R) {
        const auto Role = static_cast<QPalette::ColorRole>(R);
        if (Role == QPalette::NoRole) continue;
        P.setColor(QPalette::Active, Role, QColor(A[R]));
        P.setColor(QPalette::Inactive, Role, QColor(A[R]));
        P.setColor(QPalette::Disabled, Role, QColor(D[R]));
    }
    return P;
}

// qt6ct's "darker" scheme (/usr/share/qt6ct/colors/darker.conf), as a dark desktop gives it.
QPalette DarkPalette() {
    return PaletteOf(
        "#ffffffff, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ffffffff, #ffffffff, "
        "#ffffffff, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #fff9f9f9, #ff0986d3, #ffa70b06, "
        "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff",
        "#ff808080, #ff424245, #ff979797, #ff5e5c5b, #ff302f2e, #ff4a4947, #ff808080, #ffffffff, "
        "#ff808080, #ff3d3d3d, #ff222020, #ffe7e4e0, #ff12608a, #ff808080, #ff0986d3, #ffa70b06, "
        "#ff5c5b5a, #ffffffff, #ff3f3f36, #ffffffff, #80ffffff");
}

// White on black with a yellow selection, as a high-contrast theme gives it.
QPalette HighContrastPalette() {
    const char* Colours =
        "#ffffffff, #ff000000, #ffffffff, #ffc0c0c0, #ff808080, #ffa0a0a0, #ffffffff, #ffffffff, #ffffffff, "
        "#ff000000, #ff000000, #ff000000, #ffffff00, #ff000000, #ff00ffff, #ffff00ff, #ff000000, #ff000000, "
        "#ff000000, #ffffffff, #ffc0c0c0";
    return PaletteOf(Colours, Colours);
}

double Luminance(QRgb C) {
    auto Linear = [](int V) {
        const double S = V / 255.0;
        return S <= 0.03928 ? S / 12.92 : std::pow((S + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Linear(qRed(C)) + 0.7152 * Linear(qGreen(C)) + 0.0722 * Linear(qBlue(C));
}
double Contrast(QRgb A, QRgb B) {
    const double La = Luminance(A), Lb = Luminance(B);
    return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

// How the text in Rect reads: its commonest colour is the background, and the pixel furthest
// from it the text's own colour (the glyphs' stems, where anti-aliasing leaves the full colour).
double TextContrast(const QImage& Shot, const QRect& Rect) {
    std::map<QRgb, int> Count;
    const QRect R = Rect.intersected(Shot.rect());
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
        for (int X = R.left(); X <= R.right(); ++X) ++Count[Shot.pixel(X, Y) | 0xff000000u];
    if (Count.empty()) return 0;
    const QRgb Back =
        std::max_element(Count.begin(), Count.end(), [](auto& A, auto& B) { return A.second < B.second; })->first;
    double Best = 1;
    for (const auto& [Colour, N] : Count) Best = std::max(Best, Contrast(Colour, Back));
    return Best;
}

// Sets the application's palette for a test and puts the usual one back after it.
class ScopedPalette {
public:
    explicit ScopedPalette(const QPalette& P) : Usual_(QApplication::palette()) { QApplication::setPalette(P); }
    ~ScopedPalette() { QApplication::setPalette(Usual_); }

private:
    QPalette Usual_;
};

class ColoursTest : public MainFormFixture {
protected:
    QRect Place(const QWidget* W) const { return QRect(W->mapTo(Form, QPoint(0, 0)), W->size()); }
    QImage Shot() const { return Form->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Every text of the window's own parts in every view: the date panel's labels, the task
    // list's rows, the calendar's title, header and days. The days of the neighbouring months
    // are silver (the design's), the selection is the palette's own pair and is not measured.
    void ExpectEveryViewReadable(const std::string& Palette) {
        SCOPED_TRACE(Palette);
        ShowDatePanel();
        QImage Image = Shot();
        for (const char* Name : {"LabelDate", "LabelDay", "LabelTime"}) {
            EXPECT_GE(TextContrast(Image, Place(Label(Name))), 4.5) << "date panel, " << Name;
        }

        ShowMonth();
        Image = Shot();
        QCalendarWidget* Cal = MonthCalendar();
        for (const char* Name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"}) {
            auto* Button = Cal->findChild<QToolButton*>(Name);
            ASSERT_NE(Button, nullptr) << Name;
            EXPECT_GE(TextContrast(Image, Place(Button)), 4.5) << "calendar title, " << Name;
        }
        auto* View = Cal->findChild<QAbstractItemView*>("qt_calendar_calendarview");
        ASSERT_NE(View, nullptr);
        const QModelIndexList Selected = View->selectionModel()->selectedIndexes();
        const QAbstractItemModel* Days = View->model();
        for (int Row = 0; Row < Days->rowCount(); ++Row)
            for (int Col = 0; Col < Days->columnCount(); ++Col) {
                const QModelIndex I = Days->index(Row, Col);
                if ((Row == 0 && Col == 0) || Selected.contains(I)) continue;
                const int Day = Days->data(I).toInt();
                const bool Trailing = Row > 0 && Col > 0 && ((Row <= 2 && Day > 20) || (Row >= 4 && Day < 15));
                const std::string Where = "calendar cell " + std::to_string(Row) + "," + std::to_string(Col) + " (" +
                                          Days->data(I).toString().toStdString() + ")";
                if (Trailing) {
                    EXPECT_EQ(Days->data(I, Qt::ForegroundRole).value<QColor>(), QColor(192, 192, 192)) << Where;
                    continue;
                }
                const QRect Cell(View->viewport()->mapTo(Form, View->visualRect(I).topLeft()),
                                 View->visualRect(I).size());
                EXPECT_GE(TextContrast(Image, Cell), 4.5) << Where;
            }

        ShowTaskList();
        ListBox()->selectionModel()->clear();
        Image = Shot();
        ASSERT_GT(ListBox()->model()->rowCount(), 0);
        for (int Row = 0; Row < ListBox()->model()->rowCount(); ++Row) {
            const QRect Line = ListBox()->visualRect(ListBox()->model()->index(Row, 0));
            EXPECT_GE(TextContrast(Image, QRect(ListBox()->viewport()->mapTo(Form, Line.topLeft()), Line.size())), 4.5)
                << "task line " << Row;
        }
    }

    const std::string Data = "[ToDo]\r\n0=Aina\r\n15.06.2024=Kokous 14:00\r\n16.06.2024=Sauna\r\n";
};

TEST_F(ColoursTest, EveryViewReadsInALightADarkAndAHighContrastPalette) {
    const struct {
        const char* Name;
        QPalette Palette;
    } Palettes[] = {
        {"light", QApplication::palette()},
        {"dark", DarkPalette()},
        {"high contrast", HighContrastPalette()},
    };
    for (const auto& P : Palettes) {
        ScopedPalette Use(P.Palette);
        MakeForm(Data).show();
        ExpectEveryViewReadable(P.Name);
        DropForms();
    }
}

// A desktop that turns dark while the window is there: the window reads in the new palette too.
TEST_F(ColoursTest, WindowReadsAfterTheDesktopTurnsDark) {
    MakeForm(Data).show();
    ScopedPalette Dark(DarkPalette());
    ExpectEveryViewReadable("turned dark");
}
}  // namespace
