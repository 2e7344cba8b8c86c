// TrayImage: the tray icon's day picture, today's day over its weekday, drawn at any size.
#include "forms/TrayImage.h"

#include "forms/OrmelinU.h"
#include "framework/VornApp.h"
#include "framework/VornText.h"
#include "lib/VornTimes.h"
#include "rtl/SafeWrite.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

namespace {
const char* const DayDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const Weekdays[] = {"Su", "Ma", "Ti", "Ke", "To", "Pe", "La"};

QFont PictureFont(const char* Family, bool Bold, int Pixels, int Size) {
    QFont F(DrawnFamily(Family));
    F.setBold(Bold);
    F.setPixelSize(Pixels);
    // Small pictures stay crisp; from 32 pixels up the edges are smoothed.
    F.setStyleStrategy(Size < 32 ? QFont::NoAntialias : QFont::PreferAntialias);
    F.setHintingPreference(QFont::PreferFullHinting);
    return F;
}

// The rows of ink common to a set of texts, each drawn alone with its pen at x 0 on the baseline
// y 0 (the layout places the texts by their ink's top and bottom only), and the widest advance
// among them. Top > Bottom when they darken no pixel.
struct TInk {
    int Top = 0, Bottom = -1;
    int Width = 0;
    int Height() const { return Bottom - Top + 1; }
    bool operator==(const TInk& Other) const {
        return Top == Other.Top && Bottom == Other.Bottom && Width == Other.Width;
    }
};

// The texts are drawn side by side into one picture, each at a whole pixel and a line height
// apart, so that none touches another: a glyph's pixels do not depend on where it stands, and the
// rows darkened are those of the texts drawn each alone (as TextInk draws them), at the cost of
// one picture per font.
template <size_t N>
TInk InkOf(const QFont& Font, const char* const (&Texts)[N], bool Pairs) {
    TInk Ink;
    const QFontMetrics M(Font);
    const int Line = M.height();
    QString Strings[N];
    int Pens[N];
    int W = 0;
    for (size_t I = 0; I < N; ++I) {
        Strings[I] = QString::fromLatin1(Texts[I]);
        // The day has two digits at most: the widest pair of the widest digit.
        Ink.Width = std::max(Ink.Width, M.horizontalAdvance(Pairs ? Strings[I] + Strings[I] : Strings[I]));
        Pens[I] = W + Line;
        W += M.horizontalAdvance(Strings[I]) + 2 * Line;
    }
    const int H = 3 * Line;
    QImage Img(std::max(1, W), std::max(1, H), QImage::Format_RGB32);
    Img.fill(Qt::white);
    {
        QPainter P(&Img);
        P.setFont(Font);
        P.setPen(Qt::black);
        for (size_t I = 0; I < N; ++I) P.drawText(QPoint(Pens[I], 2 * Line), Strings[I]);
    }
    bool Any = false;
    for (int Y = 0; Y < Img.height(); ++Y) {
        const auto* Row = reinterpret_cast<const QRgb*>(Img.constScanLine(Y));
        if (std::all_of(Row, Row + Img.width(), [](QRgb C) { return C == 0xffffffffu; })) continue;
        if (!Any) Ink.Top = Y - 2 * Line;
        Ink.Bottom = Y - 2 * Line;
        Any = true;
    }
    return Ink;
}

int FitTries = 0;

// ---- the fits remembered between runs ----
//
// Fitting a text to the picture loads a font for every size it tries, the slow part of a start's
// first picture. A fit once found is remembered in the user's cache folder, a line per fit: what
// it was fitted to (Qt's version and platform, the family drawn, the weight, the side, the texts,
// the rows and the width), a tab, and what it found (the pixel size, the ink's top, bottom and
// width, and a checksum of the font file's header), blank-separated. A later run loads that size alone and
// measures its ink again: the same font with the same ink makes the same fit, and the sizes
// around it are not tried.
struct TFit {
    int Px = 0;
    TInk Ink;
    unsigned long long Face = 0;
};

std::string FitsFile(bool Create) { return UserCacheFileOf("day picture fits", ".fits", Create); }

std::map<std::string, TFit> ReadFits() {
    std::map<std::string, TFit> Fits;
    const std::string Name = FitsFile(false);
    if (Name.empty()) return Fits;
    std::ifstream In(Name);
    std::string Line;
    while (std::getline(In, Line)) {
        const size_t Tab = Line.find('\t');
        if (Tab == std::string::npos) continue;
        TFit Fit;
        if (std::sscanf(Line.c_str() + Tab + 1, "%d %d %d %d %llx", &Fit.Px, &Fit.Ink.Top, &Fit.Ink.Bottom,
                        &Fit.Ink.Width, &Fit.Face) == 5)
            Fits[Line.substr(0, Tab)] = Fit;
    }
    return Fits;
}

// Adds or replaces a fit; the file is written whole under a temporary name and renamed into place
// (a cache: a fit that cannot be written is found again at the next start).
void RememberFit(const std::string& Key, const TFit& Fit) {
    std::map<std::string, TFit> Fits = ReadFits();
    Fits[Key] = Fit;
    const std::string Name = FitsFile(true);
    if (Name.empty()) return;
    const std::string Temporary = Name + ".new" + std::to_string(getpid());
    {
        std::ofstream Out(Temporary, std::ios::trunc);
        for (const auto& [K, F] : Fits) {
            char Line[96];
            std::snprintf(Line, sizeof Line, "\t%d %d %d %d %llx\n", F.Px, F.Ink.Top, F.Ink.Bottom, F.Ink.Width,
                          F.Face);
            Out << K << Line;
        }
        if (!Out.flush()) {
            Out.close();
            std::remove(Temporary.c_str());
            return;
        }
    }
    if (std::rename(Temporary.c_str(), Name.c_str()) != 0) std::remove(Temporary.c_str());
}

// The font file's own header (its version, dates and checksum), as a checksum.
unsigned long long FaceOf(const QFont& Font) {
    const QByteArray Head = QRawFont::fromFont(Font).fontTable("head");
    return static_cast<unsigned long long>(ContentChecksum(Head.toStdString()));
}

// The largest font of the family, from 4 px up to Size, whose ink is at most Rows tall and whose
// texts fit in Width (4 px when none does).
template <size_t N>
QFont FittedFont(const char* Family, bool Bold, int Size, const char* const (&Texts)[N], bool Pairs, int Rows,
                 int Width, TInk& Ink) {
    auto Fits = [&](int Px, QFont& F, TInk& I) {
        ++FitTries;
        F = PictureFont(Family, Bold, Px, Size);
        I = InkOf(F, Texts, Pairs);
        return I.Height() <= Rows && I.Width <= Width;
    };
    std::string Key = std::string(qVersion()) + "|" + QGuiApplication::platformName().toStdString() + "|" +
                      DrawnFamily(Family).toStdString() + (Bold ? "|bold|" : "|") + std::to_string(Size) + "|" +
                      std::to_string(Rows) + "|" + std::to_string(Width) + "|";
    for (const char* Text : Texts) Key += Text;
    if (Pairs) Key += "|pairs";
    {
        const std::map<std::string, TFit> Known = ReadFits();
        const auto Found = Known.find(Key);
        QFont F;
        TInk I;
        if (Found != Known.end() && Found->second.Px >= 4 && Found->second.Px <= std::max(4, Size) &&
            Fits(Found->second.Px, F, I) && I == Found->second.Ink && FaceOf(F) == Found->second.Face) {
            Ink = I;
            return F;
        }
    }
    // Each size tried loads a font of its own, the slow part. The ink of letters and digits is
    // about two thirds of the pixel size: the search starts at the size whose ink would just
    // fill the rows, so that mostly that size and the next one up are all it tries.
    const int Top = std::max(4, Size);
    int Px = std::clamp(Rows * 3 / 2, 4, Top);
    QFont Best, F;
    TInk I;
    if (Fits(Px, Best, Ink)) {
        while (Px < Top && Fits(Px + 1, F, I)) {
            ++Px;
            Best = F;
            Ink = I;
        }
    } else {
        // Down to the largest that fits; the smallest, 4 px, is taken whatever it measures.
        while (Px > 4 && !Fits(--Px, Best, Ink)) {
        }
    }
    RememberFit(Key, TFit{Best.pixelSize(), Ink, FaceOf(Best)});
    return Best;
}

TDayPictureLayout MakeLayout(int Size) {
    TDayPictureLayout L;
    L.Size = Size;
    // The frame: a strip of a sixteenth of the side (at least a pixel) along the left and bottom.
    const int Strip = std::max(1, Size / 16);
    L.Page = QRect(Strip, 0, Size - Strip, Size - Strip);
    // Inside the page: a margin, and a gap between the day and the weekday.
    const int Pad = Size / 32;
    const int Gap = std::max(1, Size / 16);
    const int Rows = L.Page.height() - 2 * Pad - Gap;
    const int Width = L.Page.width() - 2 * Pad;
    // The day takes three fifths of the rows, the weekday what the day leaves.
    TInk DayInk, WeekdayInk;
    L.DayFont = FittedFont("Arial", true, Size, DayDigits, true, (Rows * 3 + 2) / 5, Width, DayInk);
    L.WeekdayFont = FittedFont("Small Fonts", false, Size, Weekdays, false, Rows - DayInk.Height(), Width, WeekdayInk);
    // The digits' highest ink on the page's first row (after the margin), the weekdays' lowest
    // on its last.
    L.DayTop = L.Page.top() + Pad;
    L.DayBaseline = L.DayTop - DayInk.Top;
    L.WeekdayBottom = L.Page.bottom() - Pad;
    L.WeekdayBaseline = L.WeekdayBottom - WeekdayInk.Bottom;
    return L;
}

// Text centred on the page, moved in where its ink would cross the page's edge.
void DrawCentred(QPainter& P, const TDayPictureLayout& L, const QFont& Font, const QString& Text, int Baseline) {
    const QRect Ink = TextInk(Font, Text);
    int X = L.Page.left() + (L.Page.width() - QFontMetrics(Font).horizontalAdvance(Text)) / 2;
    if (X + Ink.right() > L.Page.right()) X = L.Page.right() - Ink.right();
    if (X + Ink.left() < L.Page.left()) X = L.Page.left() - Ink.left();
    P.setFont(Font);
    P.drawText(X, Baseline, Text);
}
}  // namespace

QRect TextInk(const QFont& Font, const QString& Text) {
    // Measured once per font and text: the tick draws the same few texts again and again.
    static std::map<std::pair<QString, QString>, QRect> Measured;
    const auto Key = std::make_pair(Font.key(), Text);
    const auto Found = Measured.find(Key);
    if (Found != Measured.end()) return Found->second;
    const QFontMetrics M(Font);
    const int W = M.horizontalAdvance(Text) + 2 * M.height();
    const int H = 3 * M.height();
    const QPoint Origin(M.height(), 2 * M.height());
    QImage Img(W, H, QImage::Format_RGB32);
    Img.fill(Qt::white);
    {
        QPainter P(&Img);
        P.setFont(Font);
        P.setPen(Qt::black);
        P.drawText(Origin, Text);
    }
    QRect Ink;
    for (int Y = 0; Y < H; ++Y) {
        const auto* Line = reinterpret_cast<const QRgb*>(Img.constScanLine(Y));
        for (int X = 0; X < W; ++X)
            if (Line[X] != 0xffffffffu) Ink |= QRect(X, Y, 1, 1);
    }
    return Measured[Key] = Ink.translated(-Origin);
}

const TDayPictureLayout& DayPictureLayout(int Size) {
    // The sizes asked for are few (the tray's and the host's): each is laid out once.
    static std::map<int, TDayPictureLayout> Layouts;
    auto It = Layouts.find(Size);
    if (It == Layouts.end()) It = Layouts.emplace(Size, MakeLayout(Size)).first;
    return It->second;
}

TDayPictureLayout LayOutDayPicture(int Size) { return MakeLayout(Size); }

int DayPictureFitTries() { return FitTries; }

std::string DayPictureFitsFile() { return FitsFile(false); }

void DrawDayPicture(QImage& Image, const std::string& Day, const std::string& Weekday) {
    const int Size = std::min(Image.width(), Image.height());
    if (Size < 1) return;
    const TDayPictureLayout& L = DayPictureLayout(Size);
    QPainter P(&Image);
    P.fillRect(0, 0, Size, Size, QColor(0, 0, 255));
    // The page is white: the texts need no white cell of their own behind them.
    P.fillRect(L.Page, Qt::white);
    P.setPen(Qt::black);
    DrawCentred(P, L, L.DayFont, ToQ(Day), L.DayBaseline);
    DrawCentred(P, L, L.WeekdayFont, ToQ(Weekday), L.WeekdayBaseline);
}

std::string TMainForm::TrayPictureWords() {
    // The picture shows today's day and weekday, both read from today's date.
    return TodayText();
}

TTrayPainter TMainForm::TrayPicture() {
    const std::string Today = TodayText();
    std::string Day = Today.substr(6, 2);
    if (Day[0] == '0') Day.erase(0, 1);
    const std::string Weekday = DayNameShort(static_cast<uint16_t>(WeekdayOfText(Today)));
    return [Day, Weekday](QImage& Image) { DrawDayPicture(Image, Day, Weekday); };
}
