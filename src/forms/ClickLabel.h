// ClickLabel: TClickLabel, a label with click and double-click signals (the "#" mark).
#pragma once

#include <QLabel>

// A label with a click (a left press and release on it) and a double click of its own. A click
// may change what lies under the mouse (the "#" mark shows the task list where it was): the
// second press of a double click that began on the label belongs to the label's double click
// wherever it lands in the label's window, and neither that press nor its double click reach
// the widget under the mouse.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickLabel(const QString& Text, QWidget* Parent = nullptr);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    // Watches the window's presses while a press on the label may begin a double click.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Watch(bool On);
    bool Pressed_ = false;     // the last left press was on the label
    quint64 PressStamp_ = 0;   // its time stamp
    bool DblClicked_ = false;  // the release that ends a double click is no click
};
