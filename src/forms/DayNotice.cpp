// OrmelinU, notification: today's tasks as a desktop notification; the wake-up from a suspend.
//
// Today's tasks as a desktop notification, the menu row that turns it off, and the wake-up from a
// suspend. What the notification says and what the settings file remembers is in the core
// (tasks/DayNotice.h).
#include "forms/OrmelinU.h"

#include "framework/VornDesktop.h"
#include "framework/VornNotify.h"
#include "framework/VornText.h"
#include "lib/VornTimes.h"
#include "rtl/MemIniFile.h"
#include "rtl/SysUtils.h"
#include "tasks/DayNotice.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

void TMainForm::CheckDayNotice() {
    const std::string Today = TodayText();
    if (Today == NoticeDay_) return;
    NoticeDay_ = Today;
    // One on its way (the service may take up to 2 s to answer) is not sent twice.
    const std::string DataFile = Tasks.Store().DataFile();
    if (NoticeSending_ == Today || !DayNoticeOn() || DayNoticeGiven(DataFile, Today)) return;
    QPointer<TMainForm> Self(this);
    // Today's tasks are read once a service has answered (none read where nothing would show
    // them): the working copy once loaded (it may hold what the file lacks), before the first
    // load the file itself, without loading the list ahead of the first activation.
    auto Compose = [Self, Today, DataFile](TDesktopNotice& Notice) {
        if (!Self || TodayText() != Today) return false;
        // An earlier day's notice goes when this day's is looked at: its tasks are no longer today's.
        if (Self->NoticeShownDay_ != Today) Notice.Closes = Self->NoticeShownId_;
        std::string Text;
        bool Any = false;
        if (Self->Tasks.LastLoad > 0) {
            Any = Self->Tasks.TasksOfDay(Now(), Text);
        } else {
            try {
                Any = TodaysTasksInFile(DataFile, Text);
            } catch (const EFOpenError&) {
                return false;  // the window's load tells of a file that cannot be read
            }
        }
        if (!Any) return false;
        const QIcon Icon = QApplication::windowIcon().isNull() ? BundledIcon() : QApplication::windowIcon();
        // On a holiday its name is the first line.
        std::string Body = DayNoticeBody(Text);
        const std::string Holiday = Self->TodaysHoliday();
        if (!Holiday.empty()) Body = Body.empty() ? Holiday : Holiday + "\n" + Body;
        Notice = {ToQ(DayNoticeSummary), ToQ(Body), ToQ(DayNoticeAction), Icon, Notice.Closes};
        return true;
    };
    TNoticeReplies Replies;
    // Remembered once the service took it: without a service it comes at the next look at the
    // day, or when a service appears on the bus (a notification daemon that starts after us).
    Replies.Shown = [Self, Today, DataFile](uint32_t Id) {
        MarkDayNoticeGiven(DataFile, Today);
        if (!Self) return;
        Self->NoticeShownId_ = Id;
        Self->NoticeShownDay_ = Today;
    };
    Replies.Appeared = [Self] {
        if (!Self) return;
        Self->NoticeDay_.clear();
        Self->CheckDayNotice();
    };
    Replies.Done = [Self] {
        if (Self) Self->NoticeSending_.clear();
    };
    Replies.Action = [Self] {
        if (Self) Self->TrayIconMessage(QSystemTrayIcon::Trigger);
    };
    NoticeSending_ = Today;
    SendNotice(Compose, Replies);
}

void TMainForm::popMuistutusClick() {
    const bool On = MenuItem("popMuistutus")->isChecked();
    SetDayNoticeOn(On);
    if (!On) return;
    NoticeDay_.clear();
    CheckDayNotice();
}

void TMainForm::Resumed() {
    // A day that changed during the sleep is looked at again, as is one whose notice found no
    // service before the sleep.
    NoticeDay_.clear();
    TickNow();
}
