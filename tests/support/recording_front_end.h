#pragma once

// A front end for the window's tests without a toolkit: a clock the test
// moves, and a record of what the window asked it to show, when it asked to
// be woken and what it asked to say.
#include "front_end.h"
#include "game_window.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class RecordingFrontEnd : public FrontEnd
{
public:
    Time clock{std::chrono::hours(5)};
    double ratio = 1;
    std::optional<Time> wakeAsked;       // the wake waiting, if any
    std::vector<Time> wakesAsked;        // every wakeAt, in order
    PixelImage screen;                   // what the play area holds
    int pictures = 0;                    // showPicture calls
    std::vector<std::string> announced;  // announce calls
    int descriptionChanges = 0;
    std::vector<int> descriptionsAtAnnounce; // descriptionChanges at each announce call
    std::optional<int> endedWith;
    // Runs on each description change, as a screen reader's bridge that
    // reads the new description at once.
    std::function<void()> onDescriptionChanged;

    Time now() const override { return clock; }
    void wakeAt(Time when) override
    {
        wakeAsked = when;
        wakesAsked.push_back(when);
    }
    void cancelWake() override { wakeAsked.reset(); }
    double pixelRatio() const override { return ratio; }
    void showPicture(const PixelImage &picture, const std::vector<PixelBox> &changed) override
    {
        ++pictures;
        if (screen.width() != picture.width() || screen.height() != picture.height())
            screen = PixelImage(picture.width(), picture.height(), picture.scale());
        for (const PixelBox &box : changed)
            for (int y = box.top; y < box.bottom; ++y)
                std::copy(picture.row(y) + box.left, picture.row(y) + box.right, screen.row(y) + box.left);
    }
    void announce(const std::string &message) override
    {
        announced.push_back(message);
        descriptionsAtAnnounce.push_back(descriptionChanges);
    }
    void descriptionChanged() override
    {
        ++descriptionChanges;
        if (onDescriptionChanged)
            onDescriptionChanged();
    }
    void endProcess(int status) override { endedWith = status; }

    // Moves the clock on to `until`, delivering every wake asked for by then
    // at exactly its time, as a perfect platform would.
    void runUntil(GameWindow &window, Time until)
    {
        while (wakeAsked && *wakeAsked <= until) {
            clock = std::max(clock, *wakeAsked);
            wakeAsked.reset();
            window.wake();
        }
        clock = until;
    }
    void runFor(GameWindow &window, std::chrono::nanoseconds span) { runUntil(window, clock + span); }
};
