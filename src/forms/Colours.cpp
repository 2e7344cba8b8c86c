// Colours: the window's fixed colours, each background with the text that goes on it.
#include "forms/Colours.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

// Supplies the fixed colours and picks readable text: ReadableOn judges a pair by ContrastRatio,
// which compares their luminances.
QColor PanelColour() { return QColor(238, 255, 238); }
QColor PanelTextColour() { return QColor(0, 0, 0); }
QColor TrailingDayColour() { return QColor(192, 192, 192); }
QColor TitleColour() { return QColor(0, 128, 0); }
QColor TitleTextColour() { return QColor(255, 255, 255); }

// A const is local to its file unless declared extern first, as the included header does.
const QColor SundayColour(200, 0, 0);

namespace {
double Luminance(const QColor& C) {
    // Undoes the sRGB curve, since the weights below hold for linear light; they sum to 1, so
    // white gives 1.
    auto Linear = [](double V) { return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4); };
    return 0.2126 * Linear(C.redF()) + 0.7152 * Linear(C.greenF()) + 0.0722 * Linear(C.blueF());
}
}  // namespace

double ContrastRatio(const QColor& A, const QColor& B) {
    const double La = Luminance(A), Lb = Luminance(B);
    // Lighter over darker, so the order of A and B is free; black and white give 1.05 / 0.05 = 21.
    return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

QColor ReadableOn(const QColor& Background, const QColor& Preferred) {
    if (ContrastRatio(Background, Preferred) >= ReadableContrast) return Preferred;
    const QColor Black(0, 0, 0), White(255, 255, 255);
    // A tie goes to black.
    return ContrastRatio(Background, Black) >= ContrastRatio(Background, White) ? Black : White;
}

void FixColours(QWidget* Widget, QPalette::ColorRole Role, const QColor& Background, const QColor& Text) {
    // Starting from the widget's palette keeps its other roles.
    QPalette P = Widget->palette();
    P.setColor(Role, Background);
    P.setColor(QPalette::WindowText, Text);
    P.setColor(QPalette::Text, Text);
    Widget->setPalette(P);
}
