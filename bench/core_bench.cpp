// A frame in play and the frame tick against the floor of a bare fill of the
// play area, in one run. Prints each benchmark's median, and a table of the
// figures with the tick/floor ratios.
#include "game.h"
#include "qt_font.h"
#include "headless.h"
#include "shown_picture.h"
#include "surface.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kWidth = 360;
constexpr std::int32_t kHeight = 300;
// The score in the desktop's own font, as the game draws it.
const QtFont font;

void BM_Floor_BareFill(benchmark::State &state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Mid-game: ball in the open, score of two digits, thin walls.
constexpr GameState kMidGame{100, 60, 1, -1, 42, 6, 4, 150, 120, 210, 180};

// What the window does on each refresh at 60 Hz while the game is played: the
// ticks due since the last one (5.5 of 3 ms on average), all but the last
// undrawn, the last drawn, and the screen's diff of that frame. Play goes on
// from frame to frame, so the diff sees the ball move as on the screen.
void frameInPlay(benchmark::State &state, double pixelRatio)
{
    constexpr int kTicksPerFrame = 6;
    RandomSource random;
    Game game(random);
    Surface canvas(kWidth, kHeight, font, pixelRatio);
    ShownPicture shown;
    game.state() = kMidGame;
    game.tick(canvas); // the first frame is shown whole, before timing
    shown.takeChanges(canvas);
    for (auto _ : state) {
        for (int i = 1; i < kTicksPerFrame; ++i)
            game.tickUndrawn(kWidth, kHeight);
        game.tick(canvas);
        benchmark::DoNotOptimize(shown.takeChanges(canvas));
    }
}

void BM_Frame_InPlay(benchmark::State &state) { frameInPlay(state, 1); }
// On a phone's screen at a device pixel ratio of 3.
void BM_Frame_InPlayAtRatio3(benchmark::State &state) { frameInPlay(state, 3); }

void runTicks(benchmark::State &state, const GameState &start)
{
    RandomSource random;
    Game game(random);
    Surface canvas(kWidth, kHeight, font);
    game.state() = start;
    game.tick(canvas); // the text of the score is rendered once, before timing
    for (auto _ : state) {
        game.state() = start;
        game.tick(canvas);
        benchmark::DoNotOptimize(canvas.image().bits());
    }
}

void BM_Tick_Typical(benchmark::State &state) { runTicks(state, kMidGame); }

void BM_Tick_Hostile(benchmark::State &state)
{
    // Everything near the 32-bit limits: walls wider than the plane, the ball
    // and the paddle at its far corners, a ten-digit score.
    runTicks(state, {INT_MAX - 20, INT_MIN + 3, 1, -1, INT_MIN, INT_MAX - 1, INT_MIN + 1, INT_MIN, INT_MAX - 59,
                     INT_MAX, INT_MIN + 60});
}

// An hour out of sight caught up at once: 1.2 million ticks, the last drawn,
// as the window runs them when it is shown again.
void BM_CatchUpOneHour(benchmark::State &state)
{
    constexpr std::int64_t kTicks = 3600 * 1000 / 3;
    RandomSource random;
    Game game(random);
    Surface canvas(kWidth, kHeight, font);
    game.reset(kWidth, kHeight);
    game.tick(canvas);
    for (auto _ : state) {
        for (std::int64_t i = 1; i < kTicks; ++i)
            game.tickUndrawn(kWidth, kHeight);
        game.tick(canvas);
        benchmark::DoNotOptimize(canvas.image().bits());
    }
}

BENCHMARK(BM_Frame_InPlay)->Repetitions(30)->ReportAggregatesOnly(true);
BENCHMARK(BM_Frame_InPlayAtRatio3)->Repetitions(30)->ReportAggregatesOnly(true);
BENCHMARK(BM_Floor_BareFill)->Repetitions(30)->ReportAggregatesOnly(true);
BENCHMARK(BM_Tick_Typical)->Repetitions(30)->ReportAggregatesOnly(true);
BENCHMARK(BM_Tick_Hostile)->Repetitions(30)->ReportAggregatesOnly(true);
BENCHMARK(BM_CatchUpOneHour)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the medians as they are reported, and passes every report on to the
// reporter that the command line chose (--benchmark_format).
class MedianReporter : public benchmark::BenchmarkReporter
{
public:
    std::map<std::string, double> medians; // nanoseconds

    bool ReportContext(const Context &context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_{benchmark::CreateDefaultDisplayReporter()};
};

// The table of the figures, in the columns of the other benchmarks' tables.
void printHeader()
{
    std::fprintf(stderr, "| %-44s | %10s | %10s | %7s | %-8s | %-4s |\n", "figure", "paddleball", "floor", "ratio",
                 "target", "");
    std::fprintf(stderr, "|%s|%s|%s|%s|%s|%s|\n", "----------------------------------------------", "------------",
                 "------------", "---------", "----------", "------");
}

// A figure alone, with the target that it met or missed if it has one.
void printRow(const char *what, double value, const char *target = "", const char *verdict = "")
{
    std::fprintf(stderr, "| %-44s | %10.3f | %10s | %7s | %-8s | %-4s |\n", what, value, "", "", target, verdict);
}

// A figure beside its floor, and their ratio against its target.
void printRatioRow(const char *what, double value, double floor, double target)
{
    char goal[16];
    std::snprintf(goal, sizeof goal, "<= %.0fx", target);
    const double ratio = value / floor;
    std::fprintf(stderr, "| %-44s | %10.3f | %10.3f | %6.2fx | %-8s | %-4s |\n", what, value, floor, ratio, goal,
                 ratio <= target ? "met" : "MISS");
}

} // namespace

int main(int argc, char **argv)
{
    prepareHeadlessQt();
    QGuiApplication app(argc, argv); // fonts for the score
    // The machine's speed drifts over a run: interleave the repetitions of
    // the floor and the ticks, so that their medians come from the same times.
    std::vector<char *> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The table goes to stderr, so that the chosen format stays clean on stdout.
    const auto us = [&medians = reporter.medians](const char *name) -> std::optional<double> {
        const auto found = medians.find(name);
        return found == medians.end() ? std::nullopt : std::optional(found->second / 1000);
    };
    printHeader();
    if (const auto frame = us("BM_Frame_InPlay"))
        printRow("a frame in play, us: 6 ticks, 1 drawn, diff", *frame);
    if (const auto frame = us("BM_Frame_InPlayAtRatio3"))
        printRow("the same at a pixel ratio of 3, us", *frame);
    // A drawn tick begins with a whole fill of its own, the floor itself, and
    // draws the frame, the ball, the paddle, the score and the walls over it.
    if (const auto fill = us("BM_Floor_BareFill")) {
        if (const auto tick = us("BM_Tick_Typical"))
            printRatioRow("tick, typical state, us (floor: bare fill)", *tick, *fill, 5);
        if (const auto tick = us("BM_Tick_Hostile"))
            printRatioRow("tick, every value near the 32-bit limits", *tick, *fill, 10);
    }
    if (const auto hour = us("BM_CatchUpOneHour"))
        printRow("catching up one hour (1.2 M ticks), s", *hour / 1e6, "<= 0.25", *hour <= 0.25e6 ? "met" : "MISS");
    return 0;
}
