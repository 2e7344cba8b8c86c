// VornTrayIcon: the tray icon's picture, drawn afresh at whatever size a tray or host asks for.
#include "framework/VornTrayIcon.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

QImage MaskedTrayImage(const QImage& Image) {
    QImage Masked = Image.convertToFormat(QImage::Format_ARGB32);
    if (Masked.isNull()) return Masked;
    const QRgb Key = Masked.pixel(0, Masked.height() - 1);
    for (int Y = 0; Y < Masked.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Masked.scanLine(Y));
        for (int X = 0; X < Masked.width(); ++X)
            if (Line[X] == Key) Line[X] = 0;
    }
    return Masked;
}

TTrayIconEngine::TTrayIconEngine(TTrayPainter Painter) : Painter_(std::move(Painter)) {}

QList<QSize> TTrayIconEngine::Sizes() { return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}; }

QImage TTrayIconEngine::Picture(int Side) {
    Side = std::max(1, Side);
    for (const QImage& Img : Drawn_)
        if (Img.width() == Side) return Img;
    QImage Img(Side, Side, QImage::Format_RGB32);
    Img.fill(Qt::white);
    Painter_(Img);
    Img = MaskedTrayImage(Img);
    // A tray asks for its size at every paint: the few last sides are kept, never more.
    Drawn_.prepend(Img);
    if (Drawn_.size() > 8) Drawn_.removeLast();
    return Img;
}

QPixmap TTrayIconEngine::pixmap(const QSize& Size, QIcon::Mode, QIcon::State) {
    return QPixmap::fromImage(Picture(std::min(Size.width(), Size.height())));
}

// Size is in device pixels already (as QIcon::pixmap() asks); Scale is the ratio it is shown at.
QPixmap TTrayIconEngine::scaledPixmap(const QSize& Size, QIcon::Mode, QIcon::State, qreal Scale) {
    QPixmap Pm = QPixmap::fromImage(Picture(std::min(Size.width(), Size.height())));
    Pm.setDevicePixelRatio(Scale);
    return Pm;
}

void TTrayIconEngine::paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) {
    const qreal Scale = Painter->device() ? Painter->device()->devicePixelRatio() : 1.0;
    const int Side = std::min(Rect.width(), Rect.height());
    const QRect Square(Rect.x() + (Rect.width() - Side) / 2, Rect.y() + (Rect.height() - Side) / 2, Side, Side);
    Painter->drawPixmap(Square, scaledPixmap(Square.size() * Scale, Mode, State, Scale));
}

QSize TTrayIconEngine::actualSize(const QSize& Size, QIcon::Mode, QIcon::State) {
    const int Side = std::min(Size.width(), Size.height());
    return {Side, Side};
}

QList<QSize> TTrayIconEngine::availableSizes(QIcon::Mode, QIcon::State) { return Sizes(); }

QIconEngine* TTrayIconEngine::clone() const { return new TTrayIconEngine(Painter_); }

QString TTrayIconEngine::key() const { return QStringLiteral("TTrayIconEngine"); }

void TTrayIconEngine::virtual_hook(int Id, void* Data) {
    // QIcon::pixmap() with a device pixel ratio asks here, the size already in device pixels.
    if (Id == QIconEngine::ScaledPixmapHook) {
        auto& Arg = *static_cast<QIconEngine::ScaledPixmapArgument*>(Data);
        Arg.pixmap = QPixmap::fromImage(Picture(std::min(Arg.size.width(), Arg.size.height())));
        return;
    }
    QIconEngine::virtual_hook(Id, Data);
}
