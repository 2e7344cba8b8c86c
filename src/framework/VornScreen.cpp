#include "framework/VornScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
int FixedWidth = 0;
int FixedHeight = 0;

QSize PrimarySize() {
    QScreen* Screen = QGuiApplication::primaryScreen();
    return Screen ? Screen->size() : QSize(1024, 768);
}
}  // namespace

int ScreenWidth() { return FixedWidth > 0 ? FixedWidth : PrimarySize().width(); }
int ScreenHeight() { return FixedHeight > 0 ? FixedHeight : PrimarySize().height(); }

void SetScreenSize(int Width, int Height) {
    FixedWidth = Width;
    FixedHeight = Height;
}
