#include "framework/VornForms.h"

#include "framework/VornScreen.h"
#include "lib/VornWin.h"
#include "lib/VornFiles.h"
#include "lib/VornIni.h"
#include "lib/VornStrNum.h"
#include "lib/VornString.h"
#include "rtl/Cp1252.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

std::string PlacementFileName;

QString ToQ(const std::string& Text) { return QString::fromStdString(Cp1252ToUtf8(Text)); }
std::string FromQ(const QString& Text) { return Utf8ToCp1252(Text.toStdString()); }

void InitPlacementFileName() { PlacementFileName = SettingsFileName; }

// ---- the application's activation handler ----
namespace {
TNotifyHandler& ActivateHandler() {
    static TNotifyHandler Handler;
    return Handler;
}
bool ActivateConnected = false;
}  // namespace

void SetApplicationOnActivate(TNotifyHandler Handler) {
    ActivateHandler() = std::move(Handler);
    if (!ActivateConnected && qApp) {
        ActivateConnected = true;
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp, [](Qt::ApplicationState S) {
            if (S == Qt::ApplicationActive) RunApplicationOnActivate();
        });
    }
}

void RunApplicationOnActivate() {
    if (ActivateHandler()) ActivateHandler()();
}

// ---- TVornForm ----
TVornForm::TVornForm(QWidget* Parent) : QWidget(Parent) {}
TVornForm::~TVornForm() = default;

std::string TVornForm::Caption() const { return FromQ(windowTitle()); }
void TVornForm::SetCaption(const std::string& Text) { setWindowTitle(ToQ(Text)); }

int TVornForm::Left() const { return x(); }
int TVornForm::Top() const { return y(); }
int TVornForm::Width() const { return width(); }
int TVornForm::Height() const { return height(); }
void TVornForm::SetLeft(int Value) { move(Value, y()); }
void TVornForm::SetTop(int Value) { move(x(), Value); }
void TVornForm::SetWidth(int Value) { SetClientSize(Value, height()); }
void TVornForm::SetHeight(int Value) { SetClientSize(width(), Value); }
void TVornForm::SetClientSize(int Width, int Height) { resize(Width, Height); }
bool TVornForm::IsNormalState() const { return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)); }

void TVornForm::FormClose() {}
void TVornForm::FormShow() {}
void TVornForm::FormActivate() { KeepOnScreen(); }
bool TVornForm::FormCloseQuery() { return true; }

void TVornForm::FormCreate() {
    SetApplicationOnActivate([this] { FormActivate(); });
    Stopwatch.Start();
    MaxElapsed = 0;
    LoadPlacement();
}

std::string TVornForm::PlacementText() {
    int X = Left(), Y = Top();
    if (ScreenWidth() - (Left() + Width()) < 250) X = Left() - ScreenWidth() - 1000;
    if (ScreenHeight() - (Top() + Height()) < 250) Y = Top() - ScreenHeight() - 1000;
    return std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(Width()) + "," +
           std::to_string(Height());
}

bool TVornForm::ApplyPlacement(const std::string& Text) {
    std::string Field[4];
    for (int I = 0; I < 4; ++I) {
        Field[I] = NthField(Text, ',', I + 1).substr(0, 8);
        if (!StartsWithNumber(Field[I])) return false;
    }
    SetLeft(TextToInt(Field[0]));
    SetTop(TextToInt(Field[1]));
    SetWidth(TextToInt(Field[2]));
    SetHeight(TextToInt(Field[3]));
    if (Left() < -1000) SetLeft(ScreenWidth() + Left() + 1000);
    if (Top() < -1000) SetTop(ScreenHeight() + Top() + 1000);
    return true;
}

bool TVornForm::LoadPlacement() {
    SavedCaption = Caption();
    std::string Value;
    bool Found = ReadIniString(SavedCaption, "Paikka", "", PlacementFileName, Value);
    ApplyPlacement(Value);
    return Found;
}

void TVornForm::SavePlacement() {
    SetCaption(SavedCaption);
    std::string Text = PlacementText();
    if (IsNormalState()) WriteIniString(SavedCaption, "Paikka", Text, PlacementFileName);
}

void TVornForm::KeepOnScreen() {
    if (Left() > ScreenWidth() - 10) SetLeft(ScreenWidth() - Width() - 2);
    if (Top() > ScreenHeight() - 10) SetTop(ScreenHeight() - Height() - 2);
}

void TVornForm::ShowOrFocus() {
    if (!isVisible())
        show();
    else if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    else
        setFocus();
}

int32_t TVornForm::MeasureTime(bool Measure) {
    if (!Measure) {
        Stopwatch.Start();
        return -1;
    }
    if (Stopwatch.Elapsed() > MaxElapsed) MaxElapsed = Stopwatch.Elapsed();
    return Stopwatch.Elapsed();
}

int32_t TVornForm::MirrorDirection() { return ::MirrorDirection(); }
void TVornForm::SyncMirror() { ::SyncMirror(); }

void TVornForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (!Event->spontaneous()) FormShow();
}

void TVornForm::closeEvent(QCloseEvent* Event) {
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    FormClose();
    Event->accept();
}

// ---- TVornTrayForm ----
namespace {
int TrayOverride = -1;  // -1: ask Qt; 0 or 1: fixed by a test
}  // namespace

void SetTrayAvailability(int State) { TrayOverride = State; }

TVornTrayForm::TVornTrayForm(QWidget* Parent) : TVornForm(Parent) {}
TVornTrayForm::~TVornTrayForm() = default;

bool TVornTrayForm::TrayAvailable() const {
    return TrayOverride >= 0 ? TrayOverride == 1 : QSystemTrayIcon::isSystemTrayAvailable();
}

void TVornTrayForm::FormCreate() {
    TVornForm::FormCreate();
    // The application's minimise handler is changeEvent() below.
    TipText = ApplicationTitle();
    TrayBitmap = QImage(16, 16, QImage::Format_RGB32);
    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName("TrayIcon");
    TrayIcon->setToolTip(ToQ(ApplicationTitle()));
    QIcon AppIcon = QApplication::windowIcon();
    if (AppIcon.isNull()) {
        QImage Plain(16, 16, QImage::Format_RGB32);
        TVornTrayForm::DrawTrayImage(Plain);
        AppIcon = QIcon(QPixmap::fromImage(Plain));
    }
    TrayIcon->setIcon(AppIcon);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, &TVornTrayForm::TrayIconMessage);
    FollowTray();
}

void TVornTrayForm::FollowTray() {
    if (!TrayIcon) return;
    const bool Available = TrayAvailable();
    if (Available && !IconAdded_) {
        // Shown anew so that Qt docks the icon into the tray that is there now.
        TrayIcon->hide();
        TrayIcon->show();
        IconAdded_ = true;
    } else if (!Available && IconAdded_) {
        // The tray went away (its panel ended): a window hidden in it could not be reached.
        IconAdded_ = false;
        if (isHidden()) TrayIconMessage(QSystemTrayIcon::Trigger);
    }
    // Keep watching: the desktop may start the tray after us, or restart it.
    if (!TrayPoll_) {
        TrayPoll_ = new QTimer(this);
        TrayPoll_->setInterval(2000);
        connect(TrayPoll_, &QTimer::timeout, this, &TVornTrayForm::FollowTray);
    }
    PaceTrayCheck();
}

// Waiting for a tray, the check runs every 2 s; with the icon docked it only watches for the
// tray going away, at a pace that lets a program at rest sleep (the platform's own notice of a
// changed tray runs the check at once where there is one).
void TVornTrayForm::PaceTrayCheck() {
    const int Pace = IconAdded_ ? DockedTrayCheck : 2000;
    if (!TrayPoll_->isActive() || TrayPoll_->interval() != Pace) TrayPoll_->start(Pace);
    if (!TrayNoticeConnected_) {
        TrayNoticeConnected_ = true;
        // The X11 platform tells when the tray's window comes or goes.
        // (The interface is a QObject; its class is not public, so the pointer is taken as one.)
        QObject* Native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
        if (Native && Native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0)
            connect(Native, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(FollowTrayNow()));
    }
}

void TVornTrayForm::FollowTrayNow() {
    if (TrayPoll_ && TrayPoll_->isActive()) FollowTray();
}

void TVornTrayForm::FormShow() {
    // Application.Restore: a window shown from the tray is never left minimised.
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TVornTrayForm::FormClose() {
    if (TrayIcon) TrayIcon->hide();
    if (TrayPoll_) TrayPoll_->stop();
    IconAdded_ = false;
    TVornForm::FormClose();
}

void TVornTrayForm::FormDestroy() {}

void TVornTrayForm::DrawTrayImage(QImage& Bitmap) {
    QPainter P(&Bitmap);
    P.fillRect(0, 0, 16, 16, QColor(255, 255, 0));
    P.fillRect(1, 0, 15, 16, Qt::black);
    P.fillRect(2, 1, 13, 14, QColor(255, 255, 0));
}

void TVornTrayForm::RefreshTrayIcon() {
    DrawTrayImage(TrayBitmap);
    // The colour of the bottom-left pixel becomes transparent, as with a masked image list.
    QImage Masked = TrayBitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb Key = Masked.pixel(0, 15);
    for (int Y = 0; Y < Masked.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Masked.scanLine(Y));
        for (int X = 0; X < Masked.width(); ++X)
            if (Line[X] == Key) Line[X] = 0;
    }
    // A new QIcon every tick grows the pixmap cache without end: hand over only a change.
    if (Masked == ShownImage_) return;
    ShownImage_ = Masked;
    ++IconChanges_;
    if (TrayIcon) TrayIcon->setIcon(QIcon(QPixmap::fromImage(Masked)));
}

void TVornTrayForm::TrayIconMessage(QSystemTrayIcon::ActivationReason Reason) {
    if (Reason == QSystemTrayIcon::Trigger) {
        show();
        if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    } else if (Reason == QSystemTrayIcon::Context) {
        hide();
    }
}

void TVornTrayForm::AppMinimize() { hide(); }

void TVornTrayForm::changeEvent(QEvent* Event) {
    TVornForm::changeEvent(Event);
    // Minimising leaves only the tray icon; without a tray the window stays on the task bar.
    if (Event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && TrayAvailable())
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Qt::WindowMinimized) AppMinimize();
        });
}
