// ClickLabel: TClickLabel, a label with click and double-click signals (the "#" mark).
#include "forms/ClickLabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>

TClickLabel::TClickLabel(const QString& Text, QWidget* Parent) : QLabel(Text, Parent) {}

void TClickLabel::Watch(bool On) {
    Pressed_ = On;
    // Every event of the application passes an application filter: it is there only while a
    // double click may be under way, and only the presses and double clicks of this window count.
    if (On)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void TClickLabel::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        PressStamp_ = Event->timestamp();
        Watch(true);
    }
    // The press passes on to the label's parents as a plain label's does.
    QLabel::mousePressEvent(Event);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        if (DblClicked_) {
            DblClicked_ = false;
        } else if (rect().contains(Event->position().toPoint())) {
            emit clicked();
            Event->accept();
            return;
        }
    }
    QLabel::mouseReleaseEvent(Event);
}

void TClickLabel::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return QLabel::mouseDoubleClickEvent(Event);
    DblClicked_ = true;
    emit doubleClicked();
    Event->accept();
}

bool TClickLabel::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type Type = Event->type();
    if (!Pressed_ || (Type != QEvent::MouseButtonPress && Type != QEvent::MouseButtonDblClick)) return false;
    if (!Watched->isWidgetType() || static_cast<QWidget*>(Watched)->window() != window()) return false;
    auto* M = static_cast<QMouseEvent*>(Event);
    if (M->button() != Qt::LeftButton) return false;
    if (Type == QEvent::MouseButtonPress) {
        // A press on the label is its own; the same press passing on to the label's parents is
        // not a new one.
        if (Watched == this || M->timestamp() == PressStamp_) return false;
        const bool Second =
            M->timestamp() - PressStamp_ <= quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        if (!Second) Watch(false);
        return Second;
    }
    Watch(false);
    // The release that ends it on the label itself is no click either.
    if (Watched == this) DblClicked_ = true;
    emit doubleClicked();
    return true;
}
