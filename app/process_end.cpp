#include "process_end.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Read end first, then write end. Both must be open before a handler is installed, because the
// handler writes without checking.
int signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    // Async-signal-safe: the event loop reads the byte and quits. The code
    // the signal interrupted may be about to read errno, which write() sets.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe makes the write fail instead of blocking, which loses nothing: the bytes already
    // waiting wake the loop.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void drainSignalPipe()
{
    char bytes[64];
    // Ends when the empty pipe makes read() fail, which relies on O_NONBLOCK; a blocking pipe
    // would stall the event loop here.
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
}

QtMessageHandler toolkitHandler = nullptr;
// The toolkit may report a broken connection more than once, and from its
// event thread as well as the main one; the player hears of it once. A
// second reporter waits until the line is out, lest its exit cut it off.
std::once_flag lostDisplayReported;

void sayTheDisplayIsLost()
{
    std::fprintf(stderr, "paddleball: the connection to the display was lost; the game has ended\n");
}

void oneLineForALostDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("The X11 connection broke"))
        || message.startsWith(QLatin1String("The Wayland connection broke"))) {
        std::call_once(lostDisplayReported, sayTheDisplayIsLost);
        // Ended here rather than by the toolkit's exit(), which two threads
        // reporting at once would run twice over one teardown.
        endProcessAtOnce(1);
    }
    toolkitHandler(type, context, message);
}

} // namespace

void endOnTerminationSignals()
{
    // A second call finds the pipe open and changes nothing. If no pipe can be made, the signals
    // keep their previous effect.
    if (signalPipe[0] >= 0 || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        drainSignalPipe(); // a level-triggered notifier would fire again for each byte left
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const auto &[signal, name] : {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}})
        if (sigaction(signal, &action, nullptr) != 0)
            std::fprintf(stderr, "paddleball: cannot catch %s (%s); it will end the game without a clean exit\n", name,
                         std::strerror(errno));
}

void reportALostDisplayInOneLine()
{
    toolkitHandler = qInstallMessageHandler(oneLineForALostDisplay);
}

void endProcessAtOnce(int status)
{
    // _Exit neither flushes streams nor runs exit handlers, so buffered output would be lost
    // without this.
    std::fflush(nullptr);
#ifdef __SANITIZE_ADDRESS__
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}
