// The tray's day picture at every size a tray or host asks for: each day and weekday whole inside
// the picture, the frame whole, and the texts drawn at the size asked, never scaled from 16.
#include "forms/TrayImage.h"
#include "framework/VornTrayIcon.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QPainter>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {
const char* const Weekdays[] = {"Su", "Ma", "Ti", "Ke", "To", "Pe", "La"};
const QRgb Blue = qRgb(0, 0, 255);
const QRgb White = qRgb(255, 255, 255);

QImage Picture(int Side, const std::string& Day, const std::string& Weekday) {
    QImage Img(Side, Side, QImage::Format_RGB32);
    Img.fill(Qt::red);
    DrawDayPicture(Img, Day, Weekday);
    return Img;
}

// Text drawn alone on white in Font, cut to its ink.
QImage Alone(const QFont& Font, const std::string& Text) {
    const QRect Ink = TextInk(Font, QString::fromStdString(Text));
    QImage Img(Ink.size(), QImage::Format_RGB32);
    Img.fill(Qt::white);
    QPainter P(&Img);
    P.setFont(Font);
    P.setPen(Qt::black);
    P.drawText(-Ink.left(), -Ink.top(), QString::fromStdString(Text));
    return Img;
}

// The picture's ink, run by run of rows: the day, then the weekday. Each cut to its ink.
std::vector<QImage> InkRuns(const QImage& Img, const QRect& Page) {
    std::vector<QRect> Runs;
    bool InRun = false;
    for (int Y = Page.top(); Y <= Page.bottom(); ++Y) {
        QRect Row;
        for (int X = Page.left(); X <= Page.right(); ++X)
            if (Img.pixel(X, Y) != White) Row |= QRect(X, Y, 1, 1);
        if (Row.isNull()) {
            InRun = false;
            continue;
        }
        if (!InRun) Runs.emplace_back();
        Runs.back() |= Row;
        InRun = true;
    }
    std::vector<QImage> Cut;
    for (const QRect& R : Runs) Cut.push_back(Img.copy(R));
    return Cut;
}

// The same pixels; smoothed edges may differ by a few levels from one drawing to another.
::testing::AssertionResult SameInk(const QImage& A, const QImage& B) {
    if (A.size() != B.size())
        return ::testing::AssertionFailure() << "ink of " << A.width() << "x" << A.height()
                                             << " where the text alone has " << B.width() << "x" << B.height();
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X)
            if (std::abs(qGray(A.pixel(X, Y)) - qGray(B.pixel(X, Y))) > 8)
                return ::testing::AssertionFailure() << "differs at " << X << "," << Y;
    return ::testing::AssertionSuccess();
}

struct TSize {
    int Side;
    qreal Scale;
};
const TSize Sizes[] = {{16, 1}, {22, 1}, {24, 1}, {32, 1}, {48, 1}, {64, 1}, {16, 2}, {22, 2}, {32, 2}, {48, 2}};

TEST(DayPicture, EveryDayAndWeekdayIsWholeInsideThePageAtEverySize) {
    for (const TSize& S : Sizes) {
        const int Side = qRound(S.Side * S.Scale);
        const TDayPictureLayout& L = DayPictureLayout(Side);
        for (int Day = 1; Day <= 31; ++Day) {
            const std::string DayText = std::to_string(Day), Weekday = Weekdays[Day % 7];
            SCOPED_TRACE(std::to_string(Side) + " px: " + DayText + " " + Weekday);
            const QImage Img = Picture(Side, DayText, Weekday);
            // The frame is whole: everything outside the page is the blue strip.
            int Outside = 0;
            for (int Y = 0; Y < Side; ++Y)
                for (int X = 0; X < Side; ++X) Outside += !L.Page.contains(X, Y) && Img.pixel(X, Y) != Blue;
            EXPECT_EQ(Outside, 0);
            // Inside the page: the day over the weekday, each exactly as drawn alone, its top and
            // bottom rows included.
            const std::vector<QImage> Runs = InkRuns(Img, L.Page);
            ASSERT_EQ(Runs.size(), 2u);
            EXPECT_TRUE(SameInk(Runs[0], Alone(L.DayFont, DayText)));
            EXPECT_TRUE(SameInk(Runs[1], Alone(L.WeekdayFont, Weekday)));
        }
    }
}

TEST(DayPicture, TheIconDrawsAtTheSizeAndRatioAskedNeverScaled) {
    QIcon Icon(new TTrayIconEngine([](QImage& Img) { DrawDayPicture(Img, "28", "Ke"); }));
    const QFont Day16 = DayPictureLayout(16).DayFont;
    for (const TSize& S : Sizes) {
        const int Side = qRound(S.Side * S.Scale);
        SCOPED_TRACE(std::to_string(S.Side) + " px x" + std::to_string(S.Scale));
        const QPixmap Pm = Icon.pixmap(QSize(S.Side, S.Side), S.Scale);
        ASSERT_EQ(Pm.size(), QSize(Side, Side));
        EXPECT_EQ(Pm.devicePixelRatio(), S.Scale);
        // The day's digits are the glyphs of a font of this size, not the 16 px ones enlarged.
        const QImage Img = Pm.toImage().convertToFormat(QImage::Format_RGB32);
        const TDayPictureLayout& L = DayPictureLayout(Side);
        const std::vector<QImage> Runs = InkRuns(Img, L.Page);
        ASSERT_EQ(Runs.size(), 2u);
        EXPECT_TRUE(SameInk(Runs[0], Alone(L.DayFont, "28")));
        if (Side > 16) {
            EXPECT_GT(L.DayFont.pixelSize(), Day16.pixelSize());
        }
        // The strip is transparent, the page opaque.
        EXPECT_EQ(qAlpha(Pm.toImage().pixel(0, Side - 1)), 0);
        EXPECT_EQ(qAlpha(Pm.toImage().pixel(L.Page.center())), 255);
    }
    // A host that takes a list of pictures gets each size drawn at that size.
    for (const QSize& Size : Icon.availableSizes()) EXPECT_EQ(Icon.pixmap(Size, 1.0).size(), Size);
    EXPECT_EQ(Icon.availableSizes(), TTrayIconEngine::Sizes());
}

TEST(DayPicture, PaintedIntoATrayCellFillsItsSquareAtTheDevicesRatio) {
    QIcon Icon(new TTrayIconEngine([](QImage& Img) { DrawDayPicture(Img, "5", "Su"); }));
    for (qreal Scale : {1.0, 2.0}) {
        QImage Cell(qRound(24 * Scale), qRound(22 * Scale), QImage::Format_ARGB32);
        Cell.setDevicePixelRatio(Scale);
        Cell.fill(Qt::transparent);
        {
            QPainter P(&Cell);
            Icon.paint(&P, QRect(0, 0, 24, 22));
        }
        // A 22 x 22 square centred in the cell, drawn at 22 x Scale device pixels.
        const QImage Expected = MaskedTrayImage(Picture(qRound(22 * Scale), "5", "Su"));
        EXPECT_EQ(
            Cell.copy(qRound(1 * Scale), 0, Expected.width(), Expected.height()).convertToFormat(QImage::Format_ARGB32),
            Expected.convertToFormat(QImage::Format_ARGB32))
            << "x" << Scale;
    }
}

// Layouts compared by what the picture is drawn with: the fonts' sizes and the texts' places.
void ExpectSameLayout(const TDayPictureLayout& A, const TDayPictureLayout& B) {
    EXPECT_EQ(A.DayFont.pixelSize(), B.DayFont.pixelSize());
    EXPECT_EQ(A.WeekdayFont.pixelSize(), B.WeekdayFont.pixelSize());
    EXPECT_EQ(A.DayTop, B.DayTop);
    EXPECT_EQ(A.DayBaseline, B.DayBaseline);
    EXPECT_EQ(A.WeekdayBottom, B.WeekdayBottom);
    EXPECT_EQ(A.WeekdayBaseline, B.WeekdayBaseline);
}

std::string FileText(const std::string& Name) {
    std::ifstream In(Name);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& Name, const std::string& Text) { std::ofstream(Name, std::ios::trunc) << Text; }

// A later run lays the picture out as the first did, from the fits the first one found: one font
// loaded per text instead of a search.
TEST(DayPictureFits, ALaterLayoutTakesTheRememberedFitsAndLaysOutTheSame) {
    if (!DayPictureFitsFile().empty()) std::remove(DayPictureFitsFile().c_str());
    for (int Side : {16, 22, 24, 32, 44, 48, 64}) {
        SCOPED_TRACE(Side);
        int Before = DayPictureFitTries();
        const TDayPictureLayout Found = LayOutDayPicture(Side);
        EXPECT_GT(DayPictureFitTries() - Before, 2);
        Before = DayPictureFitTries();
        const TDayPictureLayout Again = LayOutDayPicture(Side);
        EXPECT_EQ(DayPictureFitTries() - Before, 2);
        ExpectSameLayout(Again, Found);
        ExpectSameLayout(Again, DayPictureLayout(Side));
    }
}

// A remembered fit whose size, ink or font is no longer what the font measures (a new font, other
// hinting, a damaged file) is searched for again, and the true fit remembered in its place.
TEST(DayPictureFits, AFitThatNoLongerMeasuresAsRememberedIsSearchedAgain) {
    const TDayPictureLayout Found = LayOutDayPicture(24);
    const std::string File = DayPictureFitsFile();
    ASSERT_FALSE(File.empty());
    const std::string True = FileText(File);
    // Each line's figures after the tab: pixel size, ink top, bottom and width, the font's checksum;
    // a change moves the size or the ink's top, or flips the checksum, or leaves no figures.
    const struct {
        const char* Name;
        int Px, Top;
        unsigned long long Face;
        bool Figures;
    } Changes[] = {
        {"a size larger", 1, 0, 0, true},
        {"other ink", 0, -1, 0, true},
        {"another font", 0, 0, 1, true},
        {"no figures", 0, 0, 0, false},
    };
    for (const auto& Change : Changes) {
        SCOPED_TRACE(Change.Name);
        std::istringstream Lines(True);
        std::string Line, Changed;
        while (std::getline(Lines, Line)) {
            const size_t Tab = Line.find('\t');
            int Px, T, B, W;
            unsigned long long F;
            ASSERT_EQ(std::sscanf(Line.c_str() + Tab + 1, "%d %d %d %d %llx", &Px, &T, &B, &W, &F), 5);
            Changed += Line.substr(0, Tab + 1) +
                       (Change.Figures ? std::to_string(Px + Change.Px) + " " + std::to_string(T + Change.Top) + " " +
                                             std::to_string(B) + " " + std::to_string(W) + " " +
                                             QString::number(F ^ Change.Face, 16).toStdString()
                                       : std::string("x")) +
                       "\n";
        }
        WriteText(File, Changed);
        int Before = DayPictureFitTries();
        ExpectSameLayout(LayOutDayPicture(24), Found);
        EXPECT_GT(DayPictureFitTries() - Before, 2);
        // Found again, and remembered as found.
        Before = DayPictureFitTries();
        ExpectSameLayout(LayOutDayPicture(24), Found);
        EXPECT_EQ(DayPictureFitTries() - Before, 2);
    }
}
}  // namespace
