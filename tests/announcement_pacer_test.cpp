/*
 * Checks an AnnouncementPacer against written-out timelines without any real waiting, since the
 * test passes in every moment itself. A table holds the timelines, and one loop plays each on a
 * fresh pacer with a gap of 2000 ms. In a step a score may be set, then one told elsewhere; after
 * that the due score is taken and the next due time read. The pacer keeps its state from step to
 * step, so the order within a timeline matters.
 */
#include "announcement_pacer.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Time = AnnouncementPacer::Time;

constexpr Time kStart = Time() + 5h;
constexpr std::optional<std::int32_t> kNothing;

// One step of a listener's game: at `at` after the start, the score comes to
// stand at `set`, or the listener is told `told` some other way; then the
// pacer is asked what to speak, and when it will next have something.
struct Step
{
    std::chrono::milliseconds at;
    // Empty means that no score is set in this step; 0 is a real score, which the second case
    // expects to be spoken.
    std::optional<std::int32_t> set;
    std::optional<std::int32_t> told;
    std::optional<std::int32_t> spoken;
    // Counted from the start, not from this step: with 4 spoken at 2300 ms, the change at 2400 ms
    // falls due at 2300 + 2000 = 4300.
    std::optional<std::chrono::milliseconds> nextDue;
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
};

TEST(AnnouncementPacer, SpeaksTheLatestScoreAtMostOncePerGap)
{
    const Case cases[] = {
        {"nothing to say before any score", {{0ms, {}, {}, kNothing, {}}}},
        {"the first score at once, then silence while it stands",
         {{0ms, 0, {}, 0, {}}, {10s, {}, {}, kNothing, {}}, {11s, 0, {}, kNothing, {}}}},
        {"a change within the gap waits for its end, not longer",
         {{0ms, 7, {}, 7, {}}, {500ms, 8, {}, kNothing, 2000ms}, {1999ms, {}, {}, kNothing, 2000ms},
          {2000ms, {}, {}, 8, {}}}},
        {"of many changes in a gap, only the latest is spoken",
         {{0ms, 1, {}, 1, {}},
          {100ms, 2, {}, kNothing, 2000ms},
          {900ms, 3, {}, kNothing, 2000ms},
          {1500ms, 4, {}, kNothing, 2000ms},
          {2300ms, {}, {}, 4, {}},
          {2400ms, 5, {}, kNothing, 4300ms}}},
        {"back to the spoken score within the gap says nothing",
         {{0ms, 5, {}, 5, {}}, {100ms, 6, {}, kNothing, 2000ms}, {200ms, 5, {}, kNothing, {}},
          {3000ms, {}, {}, kNothing, {}}}},
        {"after a quiet gap a change is spoken at once",
         {{0ms, 1, {}, 1, {}}, {2500ms, 2, {}, 2, {}}, {4499ms, 3, {}, kNothing, 4500ms}}},
        {"a score told on asking counts as spoken and starts a gap",
         {{0ms, 1, {}, 1, {}},
          {1000ms, 4, {}, kNothing, 2000ms},
          {1500ms, {}, 4, kNothing, {}},
          {1600ms, 5, {}, kNothing, 3500ms},
          {2000ms, {}, {}, kNothing, 3500ms},
          {3500ms, {}, {}, 5, {}}}},
        {"told an older score than stands, the standing one waits a gap",
         {{0ms, 3, {}, 3, {}}, {2100ms, 9, 8, kNothing, 4100ms}, {4100ms, {}, {}, 9, {}}}},
        {"the extremes of a 32-bit score",
         {{0ms, INT_MAX, {}, INT_MAX, {}}, {2s, INT_MIN, {}, INT_MIN, {}}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        AnnouncementPacer pacer(2000ms);
        for (const Step &step : test.steps) {
            SCOPED_TRACE("at " + std::to_string(step.at.count()) + " ms");
            if (step.set)
                pacer.set(*step.set);
            if (step.told)
                pacer.toldElsewhere(*step.told, kStart + step.at);
            EXPECT_EQ(pacer.takeDue(kStart + step.at), step.spoken);
            const std::optional<Time> due = pacer.nextDue();
            // ASSERT leaves the whole test on a mismatch, so that neither optional is read below
            // while it is empty; a failed EXPECT lets the timeline run on.
            ASSERT_EQ(due.has_value(), step.nextDue.has_value());
            if (due) {
                EXPECT_EQ(*due, kStart + *step.nextDue);
            }
        }
    }
}

} // namespace
