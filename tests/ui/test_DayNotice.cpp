// Today's tasks as a desktop notification, through the notification seam with the clock fixed:
// the day change while hidden, the menu row "Muistutus", and the wake-up from a suspend.
#include "forms/OrmelinU.h"
#include "framework/VornNotify.h"
#include "framework/VornResume.h"
#include "lib/VornFiles.h"
#include "support/ui/MainFormFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTimer>

#include <string>
#include <vector>

namespace {

class DayNoticeTest : public MainFormFixture {
protected:
    struct TSent {
        TDesktopNotice Notice;
        TNoticeReplies Replies;
    };
    void SetUp() override {
        MainFormFixture::SetUp();
        // A service that is there: each notice is composed and recorded.
        SetNoticeSender([this](const TNoticeComposer& Compose, const TNoticeReplies& Replies) {
            TDesktopNotice Notice;
            if (Compose(Notice)) Sent.push_back({Notice, Replies});
            if (Notice.Closes != 0) Closed.push_back(Notice.Closes);
        });
    }
    void TearDown() override {
        SetNoticeSender([](const TNoticeComposer&, const TNoticeReplies&) {});
        MainFormFixture::TearDown();
    }
    std::string Settings() const { return TempDir::Exists(SettingsFileName) ? TempDir::Read(SettingsFileName) : ""; }
    // The service takes the notice I.
    void Take(size_t I) {
        Sent[I].Replies.Shown(static_cast<uint32_t>(I + 1));
        Sent[I].Replies.Done();
    }
    void WakeUp() { emit Part<TResumeWatch>(Form, "ResumeWatch")->Resumed(); }
    std::vector<TSent> Sent;
    std::vector<uint32_t> Closed;  // the earlier notices each sending closes
};

const char* const TasksOn16th = "[ToDo]\r\n15.06.2024=Eilinen\r\n16.06.2024=Aamu\r\n16.06.2024=Ilta\r\n0=Aina\r\n";

TEST_F(DayNoticeTest, TheDayChangeWhileHiddenGivesOneNoticeAtMidnight) {
    Clock.Set(2024, 6, 15, 23, 59, 50);
    TMainForm& F = MakeForm("[ToDo]\r\n16.06.2024=Aamu\r\n16.06.2024=Ilta\r\n0=Aina\r\n");
    EXPECT_TRUE(Sent.empty()) << "the 15th has no tasks";
    EXPECT_FALSE(F.isVisible());
    Clock.Set(2024, 6, 16, 0, 0, 0);
    Tick();  // the hidden tick aimed at midnight
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].Notice.Summary, "Ormelo");
    EXPECT_EQ(Sent[0].Notice.Body, "Aamu\nIlta");
    EXPECT_EQ(Sent[0].Notice.Action, QString::fromUtf8("Näytä"));
    EXPECT_FALSE(Sent[0].Notice.Icon.isNull());
    Clock.Set(2024, 6, 16, 0, 0, 1);
    Tick();
    EXPECT_EQ(Sent.size(), 1u) << "one a day";
    // Taken by the service: the day is remembered; the action shows the window.
    EXPECT_EQ(Settings().find("Muistutettu"), std::string::npos);
    Take(0);
    EXPECT_NE(Settings().find("[Asetukset]\r\nMuistutettu=20240616 "), std::string::npos) << Settings();
    Sent[0].Replies.Action();
    EXPECT_TRUE(F.isVisible());
    // A second start on that day: none.
    DropForms();
    MakeForm();
    EXPECT_EQ(Sent.size(), 1u);
}

// Not taken by a service (none there, or it did not answer): not remembered, so a later look at
// the day (a wake-up, a start) tries again; while one is on its way, none is sent beside it.
TEST_F(DayNoticeTest, ANoticeNoServiceTookIsNotRemembered) {
    Clock.Set(2024, 6, 16, 9, 0, 0);
    MakeForm(TasksOn16th);
    ASSERT_EQ(Sent.size(), 1u);
    WakeUp();
    EXPECT_EQ(Sent.size(), 1u) << "the first is on its way";
    Sent[0].Replies.Done();  // not taken
    WakeUp();
    ASSERT_EQ(Sent.size(), 2u);
    Sent[1].Replies.Done();
    DropForms();
    MakeForm();
    ASSERT_EQ(Sent.size(), 3u);
    EXPECT_EQ(Sent[2].Notice.Body, "Aamu\nIlta");
    EXPECT_EQ(Settings().find("Muistutettu"), std::string::npos);
}

// A notice no service took comes when a service appears on the bus, once; at the next day the
// day's notice closes the one before, and so does a day with nothing to tell.
TEST_F(DayNoticeTest, AServiceThatComesLaterGetsTheDaysNoticeAndTheNextDayClosesIt) {
    Clock.Set(2024, 6, 16, 9, 0, 0);
    MakeForm("[ToDo]\r\n16.06.2024=Aamu\r\n17.06.2024=Huomenna\r\n");
    ASSERT_EQ(Sent.size(), 1u);
    Sent[0].Replies.Done();  // no service
    Sent[0].Replies.Appeared();
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Sent[1].Notice.Body, "Aamu");
    EXPECT_EQ(Sent[1].Notice.Closes, 0u);
    Take(1);                     // the service's id 2
    Sent[1].Replies.Appeared();  // another service later: the day's was taken
    EXPECT_EQ(Sent.size(), 2u);
    Clock.Set(2024, 6, 17, 0, 0, 0);
    Tick();
    ASSERT_EQ(Sent.size(), 3u);
    EXPECT_EQ(Sent[2].Notice.Body, "Huomenna");
    EXPECT_EQ(Sent[2].Notice.Closes, 2u);
    Take(2);
    Clock.Set(2024, 6, 18, 0, 0, 0);
    Tick();
    EXPECT_EQ(Sent.size(), 3u) << "the 18th has no tasks";
    EXPECT_EQ(Closed, (std::vector<uint32_t>{2u, 3u}));
}

TEST_F(DayNoticeTest, TheRowMuistutusTurnsItOffAndOn) {
    Clock.Set(2024, 6, 16, 9, 0, 0);
    Dir.Write("Ormelin.ini", "[Asetukset]\r\nMuistutus=0\r\n");
    TMainForm& F = MakeForm(TasksOn16th);
    EXPECT_TRUE(Sent.empty()) << "off";
    emit PopupMenu()->aboutToShow();
    EXPECT_FALSE(Item("popMuistutus")->isChecked());
    Command("popMuistutus");  // on: today's comes at once
    EXPECT_NE(Settings().find("Muistutus=1\r\n"), std::string::npos) << Settings();
    ASSERT_EQ(Sent.size(), 1u);
    Take(0);
    Command("popMuistutus");  // off
    EXPECT_NE(Settings().find("Muistutus=0\r\n"), std::string::npos) << Settings();
    emit PopupMenu()->aboutToShow();
    EXPECT_FALSE(Item("popMuistutus")->isChecked());
    Command("popMuistutus");  // on again: today's was given
    EXPECT_EQ(Sent.size(), 1u);
    (void)F;
}

// A suspend across midnight while hidden: logind's wake-up, or without it the coarse check, brings
// the tray picture to the new day and today's notice; the date panel and "#" are right at the
// showing.
TEST_F(DayNoticeTest, AWakeUpAcrossMidnightBringsTheNewDayAndItsNotice) {
    const struct {
        const char* Name;
        bool ByLogind;  // else the coarse check, a minute at most after the wake-up
    } Rows[] = {{"logind's PrepareForSleep(false)", true}, {"the coarse check", false}};
    for (const auto& R : Rows) {
        SCOPED_TRACE(R.Name);
        Sent.clear();
        Dir.Write("Ormelin.ini", "");
        Clock.Set(2024, 6, 15, 22, 0, 0);
        TMainForm& F = MakeForm(TasksOn16th);
        ASSERT_EQ(Sent.size(), 1u);  // the 15th's
        Take(0);
        F.TrayIconMessage(QSystemTrayIcon::Trigger);
        F.TrayIconMessage(QSystemTrayIcon::Context);
        const QImage Before = F.ShownTrayImage();
        Clock.Set(2024, 6, 16, 7, 30, 0);  // the machine slept through midnight
        if (R.ByLogind)
            WakeUp();
        else
            Expire(ClockCheck());
        EXPECT_NE(F.ShownTrayImage(), Before);
        ASSERT_EQ(Sent.size(), 2u);
        EXPECT_EQ(Sent[1].Notice.Body, "Aamu\nIlta");
        F.TrayIconMessage(QSystemTrayIcon::Trigger);
        RunApplicationOnActivate();
        Tick();
        EXPECT_EQ(Label("LabelDate")->text(), "16.6.");
        EXPECT_EQ(Label("LabelAlarm")->text(), "#");
        DropForms();
    }
}

}  // namespace
