// MenuCommands: the window side of "&Tänään", "Ero &päivinä", "Etsi &verkosta", "Tieto&a ohjelmasta".
#include "forms/MenuCommands.h"

#include "forms/OrmelinU.h"
#include "framework/VornText.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QMessageBox>

void GoToToday(QCalendarWidget* Calendar, QAbstractItemView* List) {
    if (List && List->hasFocus() && List->model() && List->model()->rowCount() > 0)
        List->setCurrentIndex(List->model()->index(0, 0));
    Calendar->setSelectedDate(QDateOf(Date()));
}

void ShowAbout(QWidget* Parent, const std::string& DataFile, const std::string& MirrorFile) {
    QMessageBox Box(QMessageBox::Information, "Tietoja", ToQ(AboutText(DataFile, MirrorFile)), QMessageBox::Ok, Parent);
    // File names are shown as they are, never read as markup.
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}
