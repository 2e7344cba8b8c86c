// The tray picture: a white page with today's day in bold over the two-letter weekday.
#include "forms/OrmelinU.h"

#include "lib/VornTimes.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
// The largest pixel size whose whole character cell is at most Cell pixels tall.
QFont FontOfCellHeight(const char* Family, bool Bold, int Cell) {
    QFont F(Family);
    F.setBold(Bold);
    F.setStyleStrategy(QFont::NoAntialias);
    for (int Px = Cell; Px > 1; --Px) {
        F.setPixelSize(Px);
        if (QFontMetrics(F).height() <= Cell) break;
    }
    return F;
}

// Text drawn opaque: the whole character cell is filled white behind the black glyphs.
void DrawOpaque(QPainter& P, const QFont& Font, const QString& Text, int Y) {
    P.setFont(Font);
    const QFontMetrics M(Font);
    const int W = M.horizontalAdvance(Text);
    const int X = 8 - W / 2;
    P.fillRect(X, Y, W, M.height(), Qt::white);
    P.setPen(Qt::black);
    P.drawText(X, Y + M.ascent(), Text);
}
}  // namespace

void TMainForm::DrawTrayImage(QImage& Bitmap) {
    static const QFont DayFont = FontOfCellHeight("Arial", true, 14);
    static const QFont WeekdayFont = FontOfCellHeight("Small Fonts", false, 10);
    const std::string Today = TodayText();
    std::string Day = Today.substr(6, 2);
    if (Day[0] == '0') Day.erase(0, 1);
    const std::string Weekday = DayNameShort(static_cast<uint16_t>(WeekdayOfText(Today)));
    QPainter P(&Bitmap);
    P.fillRect(0, 0, 16, 16, QColor(0, 0, 255));
    P.fillRect(1, 0, 15, 15, Qt::white);
    DrawOpaque(P, DayFont, ToQ(Day), -3);
    DrawOpaque(P, WeekdayFont, ToQ(Weekday), 8);
    // The day text is kept for the tip, which stays the title (TipText is not shown).
    TipText = Weekday + " " + Today.substr(6, 2) + "." + Today.substr(4, 2) + ".";
}
