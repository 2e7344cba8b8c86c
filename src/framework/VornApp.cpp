// VornApp: the application object (the general error report), message boxes, Finnish texts, fonts.
#include "framework/VornApp.h"

#include "framework/VornDesktop.h"
#include "framework/VornText.h"
#include "lib/VornWin.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <map>
#include <string>

namespace {
constexpr int32_t MB_ICONEXCLAMATION = 0x30;

int32_t QtAnswer(const std::string& Title, const std::string& Text, int32_t Flags) {
    // The box's icon comes from the icon theme, which the start may still be looking up.
    WaitForIconsAhead();
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    switch (Flags & 0xF0) {
        case MB_ICONHAND: Icon = QMessageBox::Critical; break;
        case MB_ICONQUESTION: Icon = QMessageBox::Question; break;
        case MB_ICONEXCLAMATION: Icon = QMessageBox::Warning; break;
        case MB_ICONINFORMATION: Icon = QMessageBox::Information; break;
        default: break;
    }
    const bool WithCancel = (Flags & 0xF) == MB_OKCANCEL;
    QMessageBox Box(Icon, ToQ(Title.empty() ? ApplicationTitle() : Title), ToQ(Text),
                    WithCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, QApplication::activeWindow());
    // Texts may quote what the user typed: never read them as markup.
    Box.setTextFormat(Qt::PlainText);
    Box.setDefaultButton(QMessageBox::Ok);
    // Esc and the close button give Cancel where there is one, else OK.
    Box.setEscapeButton(WithCancel ? QMessageBox::Cancel : QMessageBox::Ok);
    Box.exec();
    return Box.clickedButton() == Box.button(QMessageBox::Ok) ? IDOK : IDCANCEL;
}
}  // namespace

TVornApplication::TVornApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TVornApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& E) {
        ReportError(E.what());
    } catch (...) {
        ReportError("Unknown error");
    }
    return false;
}

void ReportError(const std::string& Message) {
    // An error raised while its box is open (the next tick, say) is not stacked on top of it.
    static bool Showing = false;
    if (Showing) return;
    Showing = true;
    try {
        ShowMsgBox("", Message, MB_OK | MB_ICONHAND);
    } catch (...) {
    }
    Showing = false;
}

void InstallQtMessageBoxes() { SetMsgBoxAnswerer(QtAnswer); }

bool InstallFinnishTranslations() {
    auto* Translator = new QTranslator(qApp);
    Translator->setObjectName("QtFinnish");
    if (Translator->load(QLocale(QLocale::Finnish, QLocale::Finland), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QApplication::installTranslator(Translator))
        return true;
    delete Translator;
    return false;
}

void InstallFontSubstitutions() {
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("Microsoft Sans Serif", "Liberation Sans");
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont::insertSubstitution("Small Fonts", "Liberation Sans");
    QFont::insertSubstitution("Courier New", "Liberation Mono");
}

QString DrawnFamily(const char* Family) {
    static std::map<std::string, QString> Known;
    const auto Found = Known.find(Family);
    if (Found != Known.end()) return Found->second;
    // The families installed under their own names, listed once. A name that only fontconfig's
    // aliases know (Arial for Liberation Sans) is not among them: its substitute is drawn, the
    // same font that Qt's lookup of the alias finds, without that lookup's fontconfig pass.
    static const QStringList Installed = QFontDatabase::families();
    auto IsInstalled = [](const QString& Name) { return Installed.contains(Name, Qt::CaseInsensitive); };
    const QString Name = QString::fromUtf8(Family);
    QString Drawn = Name;
    if (!IsInstalled(Name))
        for (const QString& Substitute : QFont::substitutes(Name))
            if (IsInstalled(Substitute)) {
                Drawn = Substitute;
                break;
            }
    return Known[Family] = Drawn;
}
