// OrmelinU, iCalendar file: the menu row "iCalendar-tiedosto", its start and its failures.
//
// The iCalendar file's menu row, its start, and the message when it cannot be written. What the
// file holds and how it is written is in the core (tasks/ICalendarFile.h, tasks/TaskList.h).
#include "forms/OrmelinU.h"

#include "framework/VornApp.h"
#include "tasks/ICalendarFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

void TMainForm::StartICalendar() {
    // The writer's thread tells this window through the application's event loop; a window
    // gone by then is told nothing.
    QPointer<TMainForm> Self(this);
    Tasks.OnICalendarWritten([Self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [Self] {
                if (Self) SafeCall([&Self] { Self->ReportICalendar(); });
            },
            Qt::QueuedConnection);
    });
    if (!ICalendarOn()) return;
    Tasks.KeepICalendar(true);
    // Written from the start, not only at the first showing: the load does it.
    QTimer::singleShot(0, this, [this] { SafeCall([this] { AppActivate(); }); });
}

void TMainForm::popICalendarClick() {
    const bool On = MenuItem("popICalendar")->isChecked();
    SetICalendarOn(On);
    Tasks.KeepICalendar(On);
}

void TMainForm::ReportICalendar() {
    TICalendarWriter* Writer = Tasks.ICalendar();
    std::string Name;
    TSaveResult Result;
    // The same words as a save that failed ("Cannot create file <name>"); the log says why.
    if (Writer && Writer->TakeFailure(Name, Result)) ReportError("Cannot create file " + Name);
}
