// VornApp: the application object (the general error report), message boxes, Finnish texts, fonts.
//
// The application object: its notify() is the general error report. An exception that an
// event handler lets out is shown in a message box with its text, and the program goes on.
#pragma once

#include <QApplication>

#include <exception>
#include <string>

class TVornApplication : public QApplication {
    Q_OBJECT
public:
    TVornApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};

// Shows an error's text in a box titled with the application title (the general error report).
void ReportError(const std::string& Message);

// Runs a handler and reports what it throws, so that no exception crosses Qt's event loop.
template <typename F>
void SafeCall(F&& Handler) {
    try {
        Handler();
    } catch (const std::exception& E) {
        ReportError(E.what());
    } catch (...) {
        ReportError("Unknown error");
    }
}

// Installs QMessageBox behind the message-box seam: OK or OK/Cancel, question or
// information icon, the application title for an empty title.
void InstallQtMessageBoxes();

// Loads Qt's own Finnish translation (Debian's qt6-translations-l10n), whatever the system's
// language: the standard buttons of boxes and dialogs read Finnish like every other text of the
// program. Gives false when the translation is not installed (the buttons stay English).
bool InstallFinnishTranslations();

// Fonts the program names: Arial, Microsoft Sans Serif and MS Sans Serif resolve to
// Liberation Sans, Courier New to Liberation Mono, Small Fonts to a small sans.
void InstallFontSubstitutions();

// The family that the named family is drawn in, as Qt finds it: the family itself when it is
// installed under that name, else the first of its substitutes that is (the name itself when none
// is, left to Qt's own lookup and fontconfig's aliases). Fonts made in that family draw the same,
// and the names that stand for one family share Qt's one lookup of it and of its fallbacks, where
// each name would cost its own at the start. Known once per name: the substitutions are installed
// before the first font.
QString DrawnFamily(const char* Family);
