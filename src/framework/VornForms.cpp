#include "framework/VornForms.h"

#include "framework/VornScreen.h"
#include "rtl/Clock.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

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

bool TVornForm::ApplyPlacement(const std::string&) { return false; }
bool TVornForm::LoadPlacement() {
    SavedCaption = Caption();
    return false;
}
void TVornForm::SavePlacement() { SetCaption(SavedCaption); }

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
TVornTrayForm::TVornTrayForm(QWidget* Parent) : TVornForm(Parent) {}
TVornTrayForm::~TVornTrayForm() = default;

void TVornTrayForm::FormCreate() { TVornForm::FormCreate(); }
void TVornTrayForm::FormShow() {}
void TVornTrayForm::FormClose() { TVornForm::FormClose(); }
void TVornTrayForm::FormDestroy() {}
void TVornTrayForm::DrawTrayImage(QImage& Bitmap) { Bitmap.fill(QColor(255, 255, 0)); }
void TVornTrayForm::RefreshTrayIcon() {}
void TVornTrayForm::TrayIconMessage(QSystemTrayIcon::ActivationReason) {}
void TVornTrayForm::AppMinimize() { hide(); }
bool TVornTrayForm::TrayAvailable() const { return false; }
void TVornTrayForm::changeEvent(QEvent* Event) { TVornForm::changeEvent(Event); }
void TVornTrayForm::FollowTray() {}
