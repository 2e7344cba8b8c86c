// VornSni: the tray icon as a StatusNotifierItem of our own, over D-Bus.
//
// The tray icon as a StatusNotifierItem of our own, over QtDBus: the D-Bus tray of KDE Plasma,
// Xfce, LXQt, waybar and GNOME's AppIndicator extension. Qt picks its kind of tray once, at the
// first tray icon, and never looks again: a panel that starts after the program would never get
// Qt's icon. This item registers with every StatusNotifierWatcher that takes the bus name, at
// start, late, or again after a panel restart.
#pragma once

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

class QDBusServiceWatcher;

// Whether a StatusNotifierWatcher holds its name on the session bus now.
bool StatusNotifierWatcherPresent();

class TStatusNotifierItem : public QObject {
    Q_OBJECT
public:
    // Title: the item's title and tip. Pressed: a press on the item (Trigger left, Context right,
    // MiddleClick middle).
    TStatusNotifierItem(const QString& Title, std::function<void(QSystemTrayIcon::ActivationReason)> Pressed,
                        QObject* Parent);
    ~TStatusNotifierItem() override;

    // The picture, drawn at the hosts' sizes; a host that shows the item hears of the change.
    void SetIcon(const QIcon& Icon);
    // Puts the item on the bus and registers it with the watcher there (again when the watcher is
    // another one than last time); gives false without a session bus.
    bool Show();
    // Takes the item off the bus: the host drops it.
    void Hide();
    bool Shown() const { return Shown_; }

private:
    friend class TSniAdaptor;
    void Register(int Attempt);
    QString Title_;
    QIcon Icon_;
    std::function<void(QSystemTrayIcon::ActivationReason)> Pressed_;
    QObject* Adaptor_ = nullptr;
    QString Service_;
    QString RegisteredWith_;  // the watcher (its unique bus name) registered with last
    bool Shown_ = false;
};
