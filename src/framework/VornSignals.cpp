// VornSignals: SIGTERM and SIGHUP end the program as a close of its window does.
#include "framework/VornSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {
// Written by the handler, read by the event loop; both ends never block.
int SignalPair[2] = {-1, -1};

extern "C" void WriteSignal(int Signal) {
    const int Saved = errno;
    const unsigned char Byte = static_cast<unsigned char>(Signal);
    [[maybe_unused]] const ssize_t Written = ::write(SignalPair[1], &Byte, 1);
    errno = Saved;
}
}  // namespace

bool InstallEndSignals(std::function<void(int Signal)> OnEnd) {
    if (SignalPair[0] >= 0) return false;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPair) != 0) return false;
    auto* Notifier = new QSocketNotifier(SignalPair[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(Notifier, &QSocketNotifier::activated, Notifier, [OnEnd = std::move(OnEnd)] {
        unsigned char Byte;
        while (::read(SignalPair[0], &Byte, 1) == 1) OnEnd(Byte);
    });
    struct sigaction Action = {};
    Action.sa_handler = WriteSignal;
    sigemptyset(&Action.sa_mask);
    // A write or read that the signal interrupts goes on: no save step fails with EINTR.
    Action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &Action, nullptr);
    sigaction(SIGHUP, &Action, nullptr);
    return true;
}
