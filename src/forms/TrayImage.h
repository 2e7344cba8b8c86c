// TrayImage: the tray icon's day picture, today's day over its weekday, drawn at any size.
//
// The day picture of the tray icon: today's day in bold over the two-letter weekday on a white
// page, with a blue strip along the left and bottom edges (the strip becomes transparent in the
// tray). One layout rule draws it at any size, placing both texts from the font's own ink so that
// every digit and every weekday lies whole inside the picture.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <string>

// Where the parts of the picture stand at a side of Size pixels.
struct TDayPictureLayout {
    int Size = 0;
    QRect Page;               // the white page; the rest is the blue strip
    QFont DayFont;            // bold
    QFont WeekdayFont;        // regular, smaller
    int DayBaseline = 0;      // the digits' ink begins at row DayTop
    int WeekdayBaseline = 0;  // the weekdays' ink ends at row WeekdayBottom
    int DayTop = 0;
    int WeekdayBottom = 0;
};

// The layout at a side of Size pixels (computed once per size).
const TDayPictureLayout& DayPictureLayout(int Size);

// The layout at a side of Size pixels, laid out anew: each text's fit remembered from an earlier
// run (in DayPictureFitsFile) is taken when its font still measures the same, else the fit is
// searched again and remembered.
TDayPictureLayout LayOutDayPicture(int Size);

// The font sizes that the fits have tried (each loads a font), since the program started.
int DayPictureFitTries();

// The file of the remembered fits in the user's cache folder (empty when there is no such folder).
std::string DayPictureFitsFile();

// The ink of Text in Font drawn alone with its pen at x 0 on the baseline y 0: the rectangle of
// the pixels it darkens (empty when it darkens none).
QRect TextInk(const QFont& Font, const QString& Text);

// Paints the picture of Day ("1" ... "31") over Weekday ("Ma" ...) into Image at Image's size
// (the smaller of its width and height; Image is square in use).
void DrawDayPicture(QImage& Image, const std::string& Day, const std::string& Weekday);
