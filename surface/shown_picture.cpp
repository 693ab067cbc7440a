#include "shown_picture.h"

#include <algorithm>
#include <cstring>

namespace {
// The first and the last pixel in which two rows of `width` pixels differ; they
// must differ somewhere.
std::pair<int, int> changedSpan(const Pixel *a, const Pixel *b, int width)
{
    int first = 0;
    while (a[first] == b[first])
        ++first;
    int end = width; // one past the last
    while (a[end - 1] == b[end - 1])
        --end;
    return {first, end - 1};
}
} // namespace

std::vector<PixelBox> ShownPicture::takeChanges(const Surface &surface)
{
    const PixelImage &now = surface.image();
    const WrittenBoxes &written = surface.written();
    const int width = now.width(), height = now.height();
    if (image_.width() != width || image_.height() != height) { // nothing shown yet
        image_ = now;
        written_ = written;
        return {image_.rect()};
    }
    // Where the two pictures may differ: everywhere, or, when both are one
    // background with boxes drawn over it, within the boxes of either.
    std::vector<PixelBox> candidates;
    if (written.background() != written_.background()) {
        candidates.assign(1, image_.rect());
    } else {
        candidates = written_.boxes();
        for (const PixelBox &box : written.boxes())
            if (std::find(candidates.begin(), candidates.end(), box) == candidates.end())
                candidates.push_back(box);
    }
    written_ = written;

    // The changed columns of every row, copied over into the shown picture.
    std::vector<int> firstChanged(std::size_t(height), width), lastChanged(std::size_t(height), -1);
    for (const PixelBox &candidate : candidates) {
        const PixelBox box = candidate.intersected(image_.rect());
        for (int y = box.top; y < box.bottom; ++y) {
            const Pixel *from = now.row(y) + box.left;
            Pixel *to = image_.row(y) + box.left;
            if (std::memcmp(from, to, std::size_t(box.width()) * sizeof(Pixel)) == 0)
                continue;
            const auto [first, last] = changedSpan(from, to, box.width());
            std::memcpy(to + first, from + first, std::size_t(last - first + 1) * sizeof(Pixel));
            firstChanged[std::size_t(y)] = std::min(firstChanged[std::size_t(y)], box.left + first);
            lastChanged[std::size_t(y)] = std::max(lastChanged[std::size_t(y)], box.left + last);
        }
    }

    // Changed rows next to each other make one box, as wide as all their
    // changes: a few boxes a frame, for the ball, the paddle and the score.
    std::vector<PixelBox> boxes;
    for (int y = 0; y < height; ++y) {
        const std::size_t at = std::size_t(y);
        if (lastChanged[at] < 0)
            continue;
        const PixelBox row{firstChanged[at], y, lastChanged[at] + 1, y + 1};
        if (!boxes.empty() && boxes.back().bottom == y)
            boxes.back() = boxes.back().united(row);
        else
            boxes.push_back(row);
    }
    return boxes;
}
