/*
 * Plays short sequences of drawing steps on a small surface and checks that a copy of its picture,
 * updated only from the boxes that takeChanges returns, stays equal to it pixel for pixel. A step
 * is a function that draws on the surface it is given, so a table of named cases can hold
 * sequences as data. Surface, ShownPicture and copy last through all steps of a case, since each
 * set of changes is relative to the picture taken before.
 */
#include "shown_picture.h"
#include "fixed_font.h"
#include "surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr Colour kRed = 0x0000FF;
constexpr Colour kGreen = 0x00FF00;

using Step = std::function<void(Surface &)>;

// The arguments are captured by value because the step runs after this call has returned. The
// right and bottom edges are exclusive: x from 0 to 1 paints column 0 alone.
Step fill(Colour colour, int x1, int y1, int x2, int y2)
{
    return [=](Surface &s) {
        s.brush().colour = colour;
        s.FillRect(x1, y1, x2, y2);
    };
}
Step blank() { return fill(kWhite, 0, 0, 40, 30); }
Step frame()
{
    // Sets both brush and pen, since the surface keeps them from one step to the next.
    return [](Surface &s) {
        s.brush().colour = kWhite;
        s.pen() = {kBlack, 5};
        s.Rectangle(0, 0, 40, 30);
    };
}

// What the screen is sent rests on a claim of the surface: outside its
// written boxes every pixel is the background. The diff then sends all that
// changed.
void expectWrittenBoxesTellTheTruth(const Surface &surface, const std::string &where)
{
    const PixelImage &image = surface.image();
    const WrittenBoxes &written = surface.written();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // With no boxes this is false everywhere, so the whole image must then be background.
            // The check goes one way only: a box may also hold background pixels.
            const bool inABox = std::any_of(written.boxes().begin(), written.boxes().end(),
                                            [&](const PixelBox &box) { return box.contains(x, y); });
            ASSERT_TRUE(inABox || image.pixel(x, y) == written.background())
                << where << ": stray pixel at " << x << ", " << y;
        }
}

TEST(ShownPicture, TheScreenReceivesEveryChangeOfEveryPicture)
{
    const struct
    {
        const char *name;
        std::vector<Step> steps; // each one picture, shown after it
    } cases[] = {
        {"a block drawn, then blanked", {fill(kRed, 5, 5, 15, 12), blank(), fill(kRed, 5, 5, 15, 12)}},
        {"a change in column 0 alone", {fill(kBlack, 0, 5, 1, 9), blank(), fill(kGreen, 0, 20, 1, 21)}},
        {"the whole field in a new colour, and back", {fill(kRed, 0, 0, 40, 30), fill(kGreen, 3, 3, 9, 9), blank()}},
        {"the frame drawn on every picture, as every tick draws it",
         {[](Surface &s) { blank()(s); frame()(s); }, [](Surface &s) { blank()(s); frame()(s); fill(kRed, 10, 10, 12, 28)(s); },
          [](Surface &s) { blank()(s); frame()(s); }}},
        {"tiled blocks of two colours, then one of them alone",
         {[](Surface &s) { fill(kRed, 5, 5, 15, 7)(s); fill(kGreen, 5, 7, 15, 9)(s); },
          [](Surface &s) { blank()(s); fill(kRed, 5, 5, 15, 9)(s); }, [](Surface &s) { blank()(s); fill(kRed, 5, 5, 15, 7)(s); }}},
        {"blocks over each other, then one across them both",
         {[](Surface &s) { fill(kRed, 5, 5, 15, 15)(s); fill(kGreen, 10, 10, 20, 20)(s); },
          [](Surface &s) { blank()(s); fill(kBlack, 8, 3, 25, 12)(s); }, blank()}},
        {"one box in three colours in turn",
         {fill(kRed, 5, 5, 15, 12), [](Surface &s) { blank()(s); fill(kGreen, 5, 5, 15, 12)(s); },
          [](Surface &s) { blank()(s); fill(kRed, 5, 5, 15, 12)(s); }}},
        {"a box kept through a change of background",
         {fill(kRed, 5, 5, 15, 12), [](Surface &s) { fill(kGreen, 0, 0, 40, 30)(s); fill(kBlack, 5, 5, 15, 12)(s); },
          [](Surface &s) { fill(kGreen, 0, 0, 40, 30)(s); fill(kRed, 5, 5, 15, 12)(s); }}},
        {"circles and text moving",
         {[](Surface &s) { s.pen() = {kBlack, 0}; s.brush().colour = kRed; s.Ellipse(2, 2, 20, 20); },
          [](Surface &s) { blank()(s); s.brush().colour = kGreen; s.Ellipse(3, 3, 21, 21); s.TextOut(20, 10, std::string("12")); },
          [](Surface &s) { blank()(s); s.brush().colour = kGreen; s.TextOut(21, 10, std::string("13")); }}},
    };
    // At 1.5 a logical edge can fall inside a device pixel, 5 becoming 7.5, which whole scales
    // never produce.
    for (const double scale : {1.0, 1.5, 2.0})
        for (const auto &c : cases) {
            Surface surface(40, 30, testFont(), scale);
            ShownPicture shown;
            const std::vector<PixelBox> first = shown.takeChanges(surface);
            ASSERT_EQ(first.size(), 1u);
            EXPECT_EQ(first[0], surface.image().rect()); // nothing was shown before
            // The screen starts as a full copy, as if that first box had been sent.
            PixelImage screen = surface.image();
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                const std::string where = std::string(c.name) + ", picture " + std::to_string(i + 1) + ", scale "
                    + std::to_string(scale);
                c.steps[i](surface);
                expectWrittenBoxesTellTheTruth(surface, where);
                // Only the reported boxes are copied, so a change left out stays stale on the
                // screen: in the first case at scale 1, blanking must report the 10 by 7 red block
                // or its 70 pixels remain. Boxes larger than needed still pass.
                for (const PixelBox &box : shown.takeChanges(surface))
                    for (int y = box.top; y < box.bottom; ++y)
                        std::memcpy(screen.row(y) + box.left, surface.image().row(y) + box.left,
                                    std::size_t(box.width()) * sizeof(Pixel));
                ASSERT_EQ(screen, surface.image()) << where;
            }
        }
}

TEST(ShownPicture, APictureThatChangedNothingSendsNothing)
{
    Surface surface(40, 30, testFont());
    ShownPicture shown;
    blank()(surface);
    frame()(surface);
    // The result is dropped: the call makes this picture the one that the next call compares with.
    shown.takeChanges(surface);
    // Blanking wipes the frame and the next step redraws it, so pixels are written again yet end
    // up as they were.
    blank()(surface);
    frame()(surface);
    EXPECT_TRUE(shown.takeChanges(surface).empty());
}

} // namespace
