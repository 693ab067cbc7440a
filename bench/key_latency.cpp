// From a key to the screen: W and S in turn, sent through XTEST at random
// phases of the game's ticks and frames, each timed from the moment it is
// sent until the paddle stands at its new place in the X server's own pixels,
// watched through the server's damage events and read back from the screen.
// The floor is a bare X client that draws its block on each key at once.
#include "headless.h"
#include "x_session.h"

#include <QGuiApplication>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kKeys = 240;
constexpr int kKeyW = 25, kKeyS = 39;     // the X server's key codes, US layout
constexpr QPoint kReStart(425, 100);       // in the client area
constexpr std::chrono::milliseconds kGiveUp{500};
// A strip inside the paddle's lower part at Re/Start (x 150 to 210, y 120 to
// 180 of the play area), clear of the score: W lifts the paddle 15 pixels off
// it, S brings it back.
constexpr QPoint kStrip = kPlayArea + QPoint(160, 168);
constexpr int kStripWidth = 40, kStripHeight = 10;

using Clock = std::chrono::steady_clock;

struct XConnection
{
    xcb_connection_t *x;
    explicit XConnection(const QString &display) : x(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {}
    ~XConnection() { xcb_disconnect(x); }
};

// Whether the strip shows the paddle lifted (all but a ball's worth of it
// the white field) or in place (no field at all).
bool stripShows(xcb_connection_t *x, xcb_window_t root, bool lifted)
{
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(x,
                            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, kStrip.x(), kStrip.y(), kStripWidth,
                                          kStripHeight, ~0u),
                            nullptr),
        &std::free);
    if (!image)
        return false;
    const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image.get()));
    const int count = xcb_get_image_data_length(image.get()) / 4;
    const int white = int(std::count_if(pixels, pixels + count, [](uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; }));
    return lifted ? white * 10 >= count * 9 : white == 0;
}

// Waits for the server's next damage report, up to `until`.
bool nextDamage(xcb_connection_t *x, int damageEvent, Clock::time_point until)
{
    while (true) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            const bool damage = (event->response_type & 0x7f) == damageEvent + XCB_DAMAGE_NOTIFY;
            std::free(event);
            if (damage)
                return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
}

// The milliseconds from each key to the screen, for one program.
std::vector<double> keyToScreenMs(const QString &program)
{
    XSession session;
    QString error;
    if (!session.start(&error))
        qFatal("%s", qPrintable(error));
    if (!session.startGame(program))
        qFatal("no window from %s", qPrintable(program));
    session.click(kReStart); // the floor has no buttons: nothing happens there
    QTest::qWait(300);
    const auto found = session.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                               QStringLiteral("^Form1$")});
    const xcb_window_t window = found ? found->split('\n').value(0).toUInt() : 0;

    const XConnection connection(session.environment().value(QStringLiteral("DISPLAY")));
    xcb_connection_t *const x = connection.x;
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(x, &xcb_damage_id);
    const xcb_query_extension_reply_t *test = xcb_get_extension_data(x, &xcb_test_id);
    if (xcb_connection_has_error(x) || !window || !damage || !damage->present || !test || !test->present)
        qFatal("the X server of %s offers no window, DAMAGE or XTEST", qPrintable(program));
    std::free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    const xcb_damage_damage_t watch = xcb_generate_id(x);
    xcb_damage_create(x, watch, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(x);

    std::mt19937 pick(20261216);
    std::uniform_int_distribution<int> phaseUs(0, 17000); // over a tick and a frame
    std::vector<double> samples;
    for (int i = 0; i < kKeys; ++i) {
        usleep(useconds_t(30000 + phaseUs(pick))); // the last key long shown
        xcb_damage_subtract(x, watch, XCB_NONE, XCB_NONE);
        while (xcb_generic_event_t *event = xcb_poll_for_event(x))
            std::free(event);
        const bool lift = i % 2 == 0;
        const uint8_t key = lift ? kKeyW : kKeyS;
        const Clock::time_point sent = Clock::now();
        xcb_test_fake_input(x, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(x, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(x);
        double ms = std::chrono::duration<double, std::milli>(kGiveUp).count();
        while (nextDamage(x, damage->first_event, sent + kGiveUp)) {
            xcb_damage_subtract(x, watch, XCB_NONE, XCB_NONE);
            if (stripShows(x, root, lift)) {
                ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                break;
            }
        }
        samples.push_back(ms);
    }
    xcb_damage_destroy(x, watch);
    std::sort(samples.begin(), samples.end());
    return samples;
}

double percentile(const std::vector<double> &sorted, double fraction)
{
    return sorted[std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    prepareHeadlessQt(); // this process only drives; each program has its own X server
    QGuiApplication app(argc, argv);
    const std::vector<double> game = keyToScreenMs(QStringLiteral(PADDLEBALL_PATH));
    const std::vector<double> floor = keyToScreenMs(QStringLiteral(KEY_FLOOR_PATH));
    // The targets are what the game adds to a bare client's time, which is
    // the X server's and the machine's own.
    const auto row = [&](const char *what, double fraction, double target) {
        const double g = percentile(game, fraction), f = percentile(floor, fraction);
        std::printf("| %-34s | %10.2f | %10.2f | %8.2f | <= +%-9.1f | %-4s |\n", what, g, f, g - f, target,
                    g - f <= target ? "met" : "MISS");
    };
    std::printf("| %-34s | %10s | %10s | %8s | %-13s | %-4s |\n", "key to screen ms, 240 keys", "paddleball", "bare X",
                "added", "target", "");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", "------------------------------------", "------------", "------------",
                "----------", "---------------", "------");
    row("median", 0.5, 2);
    row("90th percentile", 0.9, 3.5);
    row("slowest", 1.0, 4);
    std::fprintf(stderr, "key_latency: the game's five slowest keys: %.2f %.2f %.2f %.2f %.2f ms\n", game[game.size() - 5],
                 game[game.size() - 4], game[game.size() - 3], game[game.size() - 2], game[game.size() - 1]);
    return 0;
}
