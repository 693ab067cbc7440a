/*
 * Compares the standing number with the one last spoken to find when the next is due.
 */
#include "announcement_pacer.h"

std::optional<std::int32_t> AnnouncementPacer::takeDue(Time now)
{
    const std::optional<Time> due = nextDue();
    if (!due || now < *due)
        return std::nullopt;
    spoken_ = standing_;
    spokenAt_ = now;
    return standing_;
}

std::optional<AnnouncementPacer::Time> AnnouncementPacer::nextDue() const
{
    if (standing_ == spoken_)
        return std::nullopt;
    // Time::min() is due at any `now`.
    return spokenAt_ ? *spokenAt_ + gap_ : Time::min();
}
