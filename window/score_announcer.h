#pragma once

#include "announcement_pacer.h"
#include "front_end.h"

#include <chrono>
#include <cstdint>
#include <optional>

// Tells a listener the score as it changes, at a pace one can follow (see
// AnnouncementPacer): about once every two seconds at most, in play. Each
// message is "Score: N", announced through the front end.
//
// Screen readers also keep what they last read of the play area and read it
// again on "where am I", so each message, and each change of the state of
// play, tells the front end that the play area's description has changed.
//
// It waits for the end of a gap by asking its owner: nextWake() tells when,
// and the owner calls wake() then, never before.
class ScoreAnnouncer
{
public:
    using Time = FrontEnd::Time;
    // Long enough for a screen reader to say "notification Score: 1234" at
    // its default rate, and to leave a breath before the next.
    static constexpr std::chrono::milliseconds kGap{2000};

    explicit ScoreAnnouncer(FrontEnd &frontEnd) : frontEnd_(frontEnd) {}

    // The score shown now.
    void scoreIs(std::int32_t score);
    // The listener has just been told `score` some other way: the next
    // message waits a whole gap.
    void scoreTold(std::int32_t score);
    // The play area's description changed for another reason than the score.
    void describedAnew();

    std::optional<Time> nextWake() const { return waitUntil_; }
    void wake();

private:
    void speakDue();
    void waitForNext(Time now);

    FrontEnd &frontEnd_;
    AnnouncementPacer pacer_{kGap};
    std::optional<Time> waitUntil_; // one message at most waits for the end of a gap
    bool describing_ = false;
};
