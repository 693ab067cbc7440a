// The toolkit's report of a broken display connection, made by several
// threads at once, as Qt's event thread and the main thread may: the program
// must end with status 1 and one line, however many report. So that the
// reports overlap every time, not just by luck, stderr is held until each
// reporter has gone to sleep in the handler, waiting for it or for another.
#include "process_end.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Whether the kernel has the thread asleep, as on a lock that it waits for.
// Read with plain system calls: a stream would take the C library's lock of
// all its files, which a reporter that flushes them may hold, waiting for stderr.
bool asleep(pid_t thread)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", int(thread));
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char stat[512];
    const ssize_t length = read(file, stat, sizeof stat - 1);
    close(file);
    if (length <= 0)
        return false;
    stat[length] = '\0';
    const char *nameEnd = std::strrchr(stat, ')'); // the state follows the thread's name
    return nameEnd && std::strncmp(nameEnd, ") S", 3) == 0;
}

} // namespace

int main()
{
    reportALostDisplayInOneLine();
    constexpr int kReporters = 8;
    std::array<std::atomic<pid_t>, kReporters> ids{};
    flockfile(stderr);
    std::vector<std::thread> reporters;
    for (auto &id : ids)
        reporters.emplace_back([&id] {
            id = gettid();
            qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        });
    for (const auto &id : ids)
        while (id == 0 || !asleep(id))
            std::this_thread::yield();
    funlockfile(stderr);
    for (std::thread &reporter : reporters)
        reporter.join();
    return 0; // not reached: the first report ends the process
}
