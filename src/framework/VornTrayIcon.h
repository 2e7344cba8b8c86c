// VornTrayIcon: the tray icon's picture, drawn afresh at whatever size a tray or host asks for.
#pragma once

#include <QIconEngine>
#include <QImage>
#include <QList>

#include <functional>

// Paints a tray picture into an image at the image's size (device pixels).
using TTrayPainter = std::function<void(QImage&)>;

// Turns the colour of Image's bottom-left pixel transparent, as a masked image list does.
QImage MaskedTrayImage(const QImage& Image);

// The tray icon's picture drawn afresh at whatever size and device pixel ratio the tray or host
// asks for, never scaled from another size; the bottom-left colour is transparent.
class TTrayIconEngine : public QIconEngine {
public:
    explicit TTrayIconEngine(TTrayPainter Painter);
    // The sizes a host that takes a list of pictures gets, each drawn at its size.
    static QList<QSize> Sizes();
    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override;
    QPixmap scaledPixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State, qreal Scale) override;
    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override;
    QSize actualSize(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override;
    QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override;
    QIconEngine* clone() const override;
    QString key() const override;
    void virtual_hook(int Id, void* Data) override;

private:
    // The picture at a side of Side device pixels (the last few sides drawn are kept).
    QImage Picture(int Side);
    TTrayPainter Painter_;
    QList<QImage> Drawn_;
};
