// VornNotify: desktop notifications over D-Bus, and the sender seam that tests replace.
//
// Desktop notifications through the desktop's notification service (org.freedesktop.Notifications
// over QtDBus), asynchronously: a service that is missing or does not answer within 2 s never
// holds up the window, and nothing is reported then but the service's coming later
// (NameOwnerChanged), when the sender asks for it.
#pragma once

#include <QIcon>
#include <QString>

#include <cstdint>
#include <functional>

struct TDesktopNotice {
    QString Summary;
    QString Body;    // plain text, one item a line; escaped for a service that reads markup
    QString Action;  // the label of the one action (the service's "default" action)
    QIcon Icon;      // sent as the picture; the application's icon name goes with it
    // An earlier notice of ours (the service's id) that this one takes the place of: closed
    // (CloseNotification) when this one is sent, and also when there is nothing new to tell.
    // 0: none.
    uint32_t Closes = 0;
};

struct TNoticeReplies {
    std::function<void(uint32_t Id)> Shown;  // the service took the notice and gave it this id
    std::function<void()> Done;              // the sending ended, taken or not (after Shown)
    std::function<void()> Action;            // the user chose the action (any time later)
    // No service took the notice (none there, or none answered): called once when a notification
    // service next appears on the bus (any time later, after Done).
    std::function<void()> Appeared;
};

// Fills in the notice once a service is there to show it; false: there is nothing to tell.
// (So no work is done for a notice where no service would show it.)
using TNoticeComposer = std::function<bool(TDesktopNotice& Notice)>;

// The sender behind SendNotice: a seam, replaced only by tests, which compose and record the
// notices and answer through the replies. Null: the desktop's service.
using TNoticeSender = std::function<void(const TNoticeComposer& Compose, const TNoticeReplies& Replies)>;
void SetNoticeSender(TNoticeSender Sender);

// Asks the service, composes the notice when it answered and sends it; the replies run on the
// user-interface thread when (and if) they come.
void SendNotice(TNoticeComposer Compose, TNoticeReplies Replies);
