#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// Paces the spoken news of a changing number, such as the score, so that a
// listener can follow it: a change is spoken at once when nothing was spoken
// within the last `gap`, and otherwise when that gap ends, with the number
// as it stands by then. At most one message waits, a number already spoken
// is not spoken again while it stands, and changes back and forth within a
// gap say nothing.
class AnnouncementPacer
{
public:
    // A moment on the game's monotonic clock.
    using Time = std::chrono::nanoseconds;

    explicit AnnouncementPacer(std::chrono::milliseconds gap) : gap_(gap) {}

    // The number stands at `value` from now on.
    void set(std::int32_t value) { standing_ = value; }
    // The number to speak at `now`, if one is due; it then counts as spoken.
    std::optional<std::int32_t> takeDue(Time now);
    // The listener was told `value` at `now` some other way, as when they
    // asked: it counts as spoken.
    void toldElsewhere(std::int32_t value, Time now)
    {
        spoken_ = value;
        spokenAt_ = now;
    }
    // When takeDue will next have a number, if the number stands as it does:
    // none when nothing waits.
    std::optional<Time> nextDue() const;

private:
    const std::chrono::milliseconds gap_;
    std::optional<std::int32_t> standing_;
    std::optional<std::int32_t> spoken_;
    std::optional<Time> spokenAt_;
};
