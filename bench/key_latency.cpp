// From a key to the screen: W and S in turn, sent through XTEST at random
// phases of the game's ticks and frames, each timed from the moment it is
// sent until the paddle stands at its new place in the X server's own pixels,
// watched through the server's damage events and read back from the screen.
// The floor is a plain Qt widget that repaints its block the moment a key
// arrives; a bare X client that draws its block at once stands beside it for
// the record. The three take their keys in turns, each on an X server of its
// own, so that all three meet the machine in the same states.
#include "headless.h"
#include "x_session.h"

#include <QGuiApplication>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kKeys = 240;
constexpr int kKeyW = 25, kKeyS = 39;     // the X server's key codes, US layout
constexpr QPoint kReStart(425, 100);       // in the client area
constexpr std::chrono::milliseconds kGiveUp{500};
constexpr std::chrono::seconds kStartGiveUp{10};
// A strip inside the paddle's lower part at Re/Start (x 150 to 210, y 120 to
// 180 of the play area), clear of the score: W lifts the paddle 15 pixels off
// it, S brings it back. The strip below the paddle is the field's.
constexpr QPoint kStrip = kPlayArea + QPoint(160, 168);
constexpr QPoint kBelowPaddle = kPlayArea + QPoint(160, 185);
constexpr int kStripWidth = 40, kStripHeight = 10;
// Lifted, all but a ball's worth of the strip shows the field.
constexpr double kMostlyWhite = 0.9;

// What the game may add to the plain widget's time. A key shows with the
// next 3 ms tick, so it waits 1.5 ms for it on average and 2.7 ms at the
// 90th percentile, even were the rest free.
constexpr double kMedianOverWidgetMs = 1.7, kP90OverWidgetMs = 2.7, kP99OverWidgetMs = 3.0;

using Clock = std::chrono::steady_clock;

struct XConnection
{
    xcb_connection_t *x;
    explicit XConnection(const QString &display) : x(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {}
    XConnection(const XConnection &) = delete;
    XConnection &operator=(const XConnection &) = delete;
    ~XConnection() { xcb_disconnect(x); }
};

// The share of a strip's pixels that show the white field; none when the
// server gives no image.
std::optional<double> whiteShare(xcb_connection_t *x, xcb_window_t root, QPoint at)
{
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(
            x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, at.x(), at.y(), kStripWidth, kStripHeight, ~0u),
            nullptr),
        &std::free);
    if (!image)
        return std::nullopt;
    const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image.get()));
    const int count = xcb_get_image_data_length(image.get()) / 4;
    const int white = int(std::count_if(pixels, pixels + count, [](uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; }));
    return count > 0 ? std::optional(double(white) / count) : std::nullopt;
}

// One program on an X server of its own, its window given the keyboard and
// the screen watched through DAMAGE, that times each key sent to it.
class WatchedProgram
{
public:
    // Starts the program and clicks Re/Start (the floors have no buttons:
    // nothing happens there); ready once the paddle stands at its place on
    // the field. Throws where it cannot, having ended what it started.
    explicit WatchedProgram(const QString &program)
    {
        QString error;
        if (!session_.start(&error))
            throw std::runtime_error(error.toStdString());
        if (!session_.startGame(program))
            throw std::runtime_error("no window from " + program.toStdString());
        const auto found = session_.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                                    QStringLiteral("^Form1$")});
        const xcb_window_t window = found ? found->split('\n').value(0).toUInt() : 0;

        connection_.emplace(session_.environment().value(QStringLiteral("DISPLAY")));
        x_ = connection_->x;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(x_, &xcb_damage_id);
        const xcb_query_extension_reply_t *test = xcb_get_extension_data(x_, &xcb_test_id);
        if (xcb_connection_has_error(x_) || !window || !damage || !damage->present || !test || !test->present)
            throw std::runtime_error("the X server of " + program.toStdString() + " offers no window, DAMAGE or XTEST");
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(x_, xcb_damage_query_version(x_, 1, 1), nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
        xcb_set_input_focus(x_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        watch_ = xcb_generate_id(x_);
        xcb_damage_create(x_, watch_, root_, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(x_);

        // Before Re/Start the game's play area shows the window's grey, which
        // is no more white than the paddle.
        const auto atHome = [this] {
            return stripShows(kStrip, false) && whiteShare(x_, root_, kBelowPaddle).value_or(0) >= kMostlyWhite;
        };
        if (!session_.click(kReStart) || (!atHome() && !awaitScreen(atHome, Clock::now() + kStartGiveUp)))
            throw std::runtime_error(program.toStdString() + " never showed its paddle at home");
    }

    // Sends W (lift) or S and returns the milliseconds until the screen shows
    // it, or the time given up after.
    double keyToScreenMs(bool lift)
    {
        xcb_damage_subtract(x_, watch_, XCB_NONE, XCB_NONE);
        while (xcb_generic_event_t *event = xcb_poll_for_event(x_))
            std::free(event);
        const uint8_t key = lift ? kKeyW : kKeyS;
        const Clock::time_point sent = Clock::now();
        xcb_test_fake_input(x_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(x_, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(x_);
        if (!awaitScreen([&] { return stripShows(kStrip, lift); }, sent + kGiveUp))
            return std::chrono::duration<double, std::milli>(kGiveUp).count();
        return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    }

private:
    // Whether the strip at `at` shows the paddle lifted off it (the field) or
    // in place (no field at all).
    bool stripShows(QPoint at, bool lifted) const
    {
        const std::optional<double> white = whiteShare(x_, root_, at);
        return white && (lifted ? *white >= kMostlyWhite : *white == 0);
    }

    // Reads the screen at every damage report until `shows` holds, up to `until`.
    template <class Shows>
    bool awaitScreen(Shows shows, Clock::time_point until)
    {
        while (nextDamage(until)) {
            xcb_damage_subtract(x_, watch_, XCB_NONE, XCB_NONE);
            if (shows())
                return true;
        }
        return false;
    }

    // Waits for the server's next damage report, up to `until`.
    bool nextDamage(Clock::time_point until)
    {
        while (true) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(x_)) {
                const bool damage = (event->response_type & 0x7f) == damageEvent_;
                std::free(event);
                if (damage)
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd fd{xcb_get_file_descriptor(x_), POLLIN, 0};
            poll(&fd, 1, int(left));
        }
    }

    XSession session_;
    std::optional<XConnection> connection_; // closed before the session ends its server
    xcb_connection_t *x_ = nullptr;
    xcb_window_t root_ = 0;
    int damageEvent_ = 0;
    xcb_damage_damage_t watch_ = 0;
};

// The milliseconds from each key to the screen of each program, sorted.
// Every key goes to the programs in an order drawn afresh, so that none
// always follows another.
template <std::size_t N>
std::array<std::vector<double>, N> keyToScreenMs(const std::array<WatchedProgram *, N> &programs)
{
    std::mt19937 pick(20261216);
    std::uniform_int_distribution<int> phaseUs(0, 17000); // over a tick and a frame
    std::array<std::size_t, N> order;
    std::iota(order.begin(), order.end(), 0);
    std::array<std::vector<double>, N> samples;
    for (int i = 0; i < kKeys; ++i) {
        std::shuffle(order.begin(), order.end(), pick);
        for (const std::size_t p : order) {
            usleep(useconds_t(30000 + phaseUs(pick))); // the last key long shown
            samples[p].push_back(programs[p]->keyToScreenMs(i % 2 == 0));
        }
    }
    for (std::vector<double> &s : samples)
        std::sort(s.begin(), s.end());
    return samples;
}

double percentile(const std::vector<double> &sorted, double fraction)
{
    return sorted[std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size())))];
}

// What the game adds to the plain widget's time, which is the toolkit's, the
// X server's and the machine's own, against the targets; and to the bare
// client's, for the record.
void printTable(const std::vector<double> &game, const std::vector<double> &widget, const std::vector<double> &bare)
{
    const auto row = [&](const char *what, double fraction, std::optional<double> target) {
        const double g = percentile(game, fraction), w = percentile(widget, fraction), b = percentile(bare, fraction);
        char goal[16] = "";
        if (target)
            std::snprintf(goal, sizeof goal, "<= +%.1f", *target);
        std::printf("| %-26s | %10.2f | %9.2f | %11.2f | %-9s | %-4s | %6.2f | %11.2f |\n", what, g, w, g - w, goal,
                    !target ? "" : g - w <= *target ? "met" : "MISS", b, g - b);
    };
    std::printf("| %-26s | %10s | %9s | %11s | %-9s | %-4s | %6s | %11s |\n", "key to screen ms, 240 keys",
                "paddleball", "Qt widget", "over widget", "target", "", "bare X", "over bare X");
    std::printf("|----------------------------|------------|-----------|-------------|-----------|------|--------|"
                "-------------|\n");
    row("median", 0.5, kMedianOverWidgetMs);
    row("90th percentile", 0.9, kP90OverWidgetMs);
    row("99th percentile", 0.99, kP99OverWidgetMs);
    row("slowest", 1.0, std::nullopt);
}

} // namespace

int main(int argc, char **argv)
{
    prepareHeadlessQt(); // this process only drives; each program has its own X server
    QGuiApplication app(argc, argv);
    try {
        WatchedProgram game(QStringLiteral(PADDLEBALL_PATH)), widget(QStringLiteral(KEY_WIDGET_FLOOR_PATH)),
            bare(QStringLiteral(KEY_FLOOR_PATH));
        const auto [gameMs, widgetMs, bareMs] = keyToScreenMs(std::array{&game, &widget, &bare});
        printTable(gameMs, widgetMs, bareMs);
        std::fprintf(stderr, "key_latency: the game's five slowest keys: %.2f %.2f %.2f %.2f %.2f ms\n",
                     gameMs[gameMs.size() - 5], gameMs[gameMs.size() - 4], gameMs[gameMs.size() - 3],
                     gameMs[gameMs.size() - 2], gameMs[gameMs.size() - 1]);
    } catch (const std::runtime_error &failure) {
        std::fprintf(stderr, "key_latency: %s\n", failure.what());
        return 1;
    }
    return 0;
}
