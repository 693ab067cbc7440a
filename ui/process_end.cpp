/*
 * Ends the event loop normally on a termination signal, and shortens the toolkit's message about a
 * lost display. The signal handler only writes a byte to a pipe; a socket notifier on the read end
 * wakes the event loop, which then exits with code 0.
 */
#include "process_end.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    const char byte = 1;
    // Async-signal-safe: the event loop reads it and quits.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

QtMessageHandler toolkitHandler = nullptr;

void oneLineForALostDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("The X11 connection broke"))
        || message.startsWith(QLatin1String("The Wayland connection broke"))) {
        std::fprintf(stderr, "paddleball: the connection to the display was lost; the game has ended\n");
        return;
    }
    toolkitHandler(type, context, message);
}

} // namespace

void endOnTerminationSignals()
{
    // A second call finds the pipe open and changes nothing. Non-blocking ends keep a full pipe
    // from stalling the handler.
    if (signalPipe[0] >= 0 || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::exit(0); });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void reportALostDisplayInOneLine()
{
    // The handler replaced here is kept, as other messages are passed on to it.
    toolkitHandler = qInstallMessageHandler(oneLineForALostDisplay);
}
