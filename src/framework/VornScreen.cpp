// VornScreen: the screen seam: the primary screen's size and the screens a window may use.
#include "framework/VornScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Answers from the fixed numbers where they are set and otherwise asks Qt at each call, so a
// changed screen shows in the next answer.
int FixedWidth = 0;
int FixedHeight = 0;

QSize PrimarySize() {
    QScreen* Screen = QGuiApplication::primaryScreen();
    return Screen ? Screen->size() : QSize(1024, 768);
}
}  // namespace

// Each side is tested alone, while ScreenRects needs both above 0 to use the fixed size.
int ScreenWidth() { return FixedWidth > 0 ? FixedWidth : PrimarySize().width(); }
int ScreenHeight() { return FixedHeight > 0 ? FixedHeight : PrimarySize().height(); }

std::vector<QRect> ScreenRects() {
    if (FixedWidth > 0 && FixedHeight > 0) return {QRect(0, 0, FixedWidth, FixedHeight)};
    std::vector<QRect> Rects;
    QScreen* Primary = QGuiApplication::primaryScreen();
    if (Primary) Rects.push_back(Primary->availableGeometry());
    for (QScreen* Screen : QGuiApplication::screens())
        if (Screen != Primary) Rects.push_back(Screen->availableGeometry());
    // Without any screen the list still gets one rectangle, 1024 x 768 at 0,0.
    if (Rects.empty()) Rects.push_back(QRect(QPoint(0, 0), PrimarySize()));
    return Rects;
}

void SetScreenSize(int Width, int Height) {
    FixedWidth = Width;
    FixedHeight = Height;
}
