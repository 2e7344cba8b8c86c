#include "framework/VornForms.h"

#include "framework/VornScreen.h"
#include "lib/VornWin.h"
#include "rtl/Clock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

#include <cstdlib>

std::string DataFileName;
std::string MirrorFileName;
std::string PlacementFileName;

// ---- adapters until the core's units are in place ----
namespace {
const char16_t Cp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                 0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
}  // namespace

QString ToQ(const std::string& Text) {
    QString Out;
    Out.reserve(static_cast<qsizetype>(Text.size()));
    for (unsigned char C : Text)
        Out.append(C >= 0x80 && C < 0xA0 ? QChar(Cp1252High[C - 0x80]) : QChar(C));
    return Out;
}

std::string FromQ(const QString& Text) {
    std::string Out;
    Out.reserve(static_cast<size_t>(Text.size()));
    for (QChar Q : Text) {
        char16_t U = Q.unicode();
        if (U < 0x80 || (U >= 0xA0 && U < 0x100)) {
            Out.push_back(static_cast<char>(U));
            continue;
        }
        char C = '?';
        for (int I = 0; I < 32; ++I)
            if (Cp1252High[I] == U) C = static_cast<char>(0x80 + I);
        Out.push_back(C);
    }
    return Out;
}

void InitPlacementFileName() {}

// Stand-ins for the core's string, number and INI routines until those units land.
namespace {
std::string NthField(const std::string& Text, char Sep, int N) {
    size_t Start = 0;
    for (int I = 1; I < N; ++I) {
        size_t P = Text.find(Sep, Start);
        if (P == std::string::npos) return "";
        Start = P + 1;
    }
    size_t P = Text.find(Sep, Start);
    return Text.substr(Start, P == std::string::npos ? std::string::npos : P - Start);
}
bool StartsWithNumber(const std::string& T) {
    size_t I = (!T.empty() && (T[0] == '-' || T[0] == '+')) ? 1 : 0;
    return I < T.size() && T[I] >= '0' && T[I] <= '9';
}
int32_t TextToInt(const std::string& T) { return static_cast<int32_t>(std::strtol(T.c_str(), nullptr, 10)); }
bool ReadIniString(const std::string&, const std::string&, const std::string& Default, std::string& Value,
                   const std::string&) {
    Value = Default;
    return false;
}
bool WriteIniString(const std::string&, const std::string&, const std::string&, const std::string&) { return true; }
}  // namespace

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
void TVornForm::SetWidth(int Value) { resize(Value, height()); }
void TVornForm::SetHeight(int Value) { resize(width(), Value); }
bool TVornForm::IsNormalState() const { return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)); }

void TVornForm::FormClose() {}
void TVornForm::FormShow() {}
void TVornForm::FormActivate() { KeepOnScreen(); }
bool TVornForm::FormCloseQuery() { return true; }

void TVornForm::FormCreate() {
    SetApplicationOnActivate([this] { FormActivate(); });
    MeasureTime(false);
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
    bool Found = ReadIniString(SavedCaption, "Paikka", "", Value, PlacementFileName);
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

int32_t TVornForm::StopwatchElapsed() const {
    TSystemTime T = LocalTimeNow();
    int32_t Now = ((T.Hour * 60 + T.Minute) * 60 + T.Second) * 100 + T.Millisecond / 10;
    int32_t E = Now - StopwatchStart_;
    return E < 0 ? E + 8640000 : E;
}

int32_t TVornForm::MeasureTime(bool Measure) {
    if (!Measure) {
        TSystemTime T = LocalTimeNow();
        StopwatchStart_ = ((T.Hour * 60 + T.Minute) * 60 + T.Second) * 100 + T.Millisecond / 10;
        return -1;
    }
    if (StopwatchElapsed() > MaxElapsed) MaxElapsed = StopwatchElapsed();
    return StopwatchElapsed();
}

int32_t TVornForm::MirrorDirection() { return 0; }
void TVornForm::SyncMirror() {}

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
    if (TrayAvailable()) {
        if (TrayPoll_) TrayPoll_->stop();
        // Shown anew so that Qt docks the icon into the tray that is there now.
        TrayIcon->hide();
        TrayIcon->show();
        IconAdded_ = true;
        return;
    }
    // Try again after the tray appears: the desktop may start it after us.
    if (!TrayPoll_) {
        TrayPoll_ = new QTimer(this);
        TrayPoll_->setInterval(2000);
        connect(TrayPoll_, &QTimer::timeout, this, [this] {
            if (TrayAvailable()) FollowTray();
        });
    }
    TrayPoll_->start();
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
