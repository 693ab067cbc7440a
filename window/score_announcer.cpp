/*
 * Asks pacer_ for a message as soon as a score arrives with no wait set, and otherwise leaves the
 * score there until wake() finds waitUntil_ reached.
 */
#include "score_announcer.h"

#include <algorithm>
#include <string>

void ScoreAnnouncer::scoreIs(std::int32_t score)
{
    pacer_.set(score);
    if (!waitUntil_)
        speakDue();
}

void ScoreAnnouncer::scoreTold(std::int32_t score)
{
    if (describing_) // read for the change being sent, not by a listener
        return;
    const Time now = frontEnd_.now();
    pacer_.toldElsewhere(score, now);
    if (!waitUntil_)
        waitForNext(now);
}

void ScoreAnnouncer::wake()
{
    if (waitUntil_ && *waitUntil_ <= frontEnd_.now()) {
        // Cleared first because waitForNext() sets a time only when the pacer has one; a stale
        // wait would keep scoreIs() from speaking.
        waitUntil_.reset();
        speakDue();
    }
}

void ScoreAnnouncer::speakDue()
{
    const Time now = frontEnd_.now();
    if (const std::optional<std::int32_t> score = pacer_.takeDue(now)) {
        describedAnew();
        frontEnd_.announce("Score: " + std::to_string(*score));
    }
    waitForNext(now);
}

void ScoreAnnouncer::describedAnew()
{
    // Covers just the reads made before descriptionChanged() returns; a later one counts as a
    // listener's.
    describing_ = true;
    frontEnd_.descriptionChanged();
    describing_ = false;
}

void ScoreAnnouncer::waitForNext(Time now)
{
    if (const std::optional<Time> due = pacer_.nextDue())
        waitUntil_ = std::max(*due, now);
}
