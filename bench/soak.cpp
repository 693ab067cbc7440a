// Long play through the game library: ten million ticks by default, in games
// that alternate between ordinary play and states near the 32-bit limits.
// Reports resident memory at the start and the end, and the slowest tick.
#include "game.h"
#include "headless.h"
#include "surface.h"

#include <QFile>
#include <QGuiApplication>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

double residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// A state anywhere in the 32-bit plane, biased towards its edges.
GameState hostileState(std::mt19937 &pick)
{
    const std::int32_t edges[] = {INT_MIN, INT_MIN + 1, INT_MIN + 40, -1, 0, 1, INT_MAX - 40, INT_MAX - 1, INT_MAX};
    const auto value = [&] {
        return pick() % 2 ? edges[pick() % std::size(edges)] : static_cast<std::int32_t>(pick());
    };
    return {value(), value(), value(), value(), value(), value(), value(), value(), value(), value(), value()};
}

} // namespace

int main(int argc, char **argv)
{
    prepareHeadlessQt();
    QGuiApplication app(argc, argv);
    const long long ticks = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    constexpr long long kTicksPerGame = 100'000;

    RandomSource random;
    Game game(random);
    Surface canvas(360, 300);
    std::mt19937 pick(1);
    game.reset(canvas.Width(), canvas.Height());
    for (int i = 0; i < 1000; ++i) // warm up: fonts, caches
        game.tick(canvas);
    const double startKiB = residentKiB();

    using Clock = std::chrono::steady_clock;
    Clock::duration slowest{};
    long long slowestAt = 0;
    for (long long tick = 0; tick < ticks; ++tick) {
        if (tick % kTicksPerGame == 0) {
            if (tick / kTicksPerGame % 2 == 0)
                game.reset(canvas.Width(), canvas.Height());
            else
                game.state() = hostileState(pick);
        }
        const auto start = Clock::now();
        game.tick(canvas);
        const auto took = Clock::now() - start;
        if (took > slowest) {
            slowest = took;
            slowestAt = tick;
        }
    }
    const double endKiB = residentKiB();
    const double growthKiB = endKiB - startKiB;
    const double slowestMs = std::chrono::duration<double, std::milli>(slowest).count();
    std::printf("ticks: %lld, half of the games near the 32-bit limits\n", ticks);
    std::printf("resident memory: %.0f KiB at the start, %.0f KiB at the end, growth %.0f KiB (target < 1024): %s\n",
                startKiB, endKiB, growthKiB, growthKiB < 1024 ? "met" : "MISS");
    std::printf("slowest tick: %.3f ms, tick %lld (target < 1 ms): %s\n", slowestMs, slowestAt,
                slowestMs < 1 ? "met" : "MISS");
    return 0;
}
