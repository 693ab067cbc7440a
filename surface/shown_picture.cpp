#include "shown_picture.h"

#include <algorithm>
#include <cstring>

namespace {
// Whether two rows of `width` pixels are the same: eight pixels at a time,
// which compilers turn into vector compares (WebAssembly's C library
// compares a byte at a time).
bool sameRow(const Pixel *a, const Pixel *b, int width)
{
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        Pixel differ = 0;
        for (int i = 0; i < 8; ++i)
            differ |= a[x + i] ^ b[x + i];
        if (differ != 0)
            return false;
    }
    for (; x < width; ++x)
        if (a[x] != b[x])
            return false;
    return true;
}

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
    const std::vector<PixelBox> writtenBoxes = written.outermost(now.rect());
    if (width_ != width || height_ != height) { // nothing of this size shown yet
        width_ = width;
        height_ = height;
        background_ = written.background();
        keep(now, writtenBoxes, false);
        return {now.rect()};
    }
    // Where the two pictures may differ: everywhere, or, when both are one
    // background with boxes drawn over it, within the boxes of either.
    const bool sameBackground = written.background() == background_;
    std::vector<PixelBox> candidates;
    if (!sameBackground) {
        candidates.assign(1, now.rect());
    } else {
        for (const KeptBox &kept : kept_)
            candidates.push_back(kept.box);
        for (const PixelBox &box : writtenBoxes)
            if (std::find(candidates.begin(), candidates.end(), box) == candidates.end())
                candidates.push_back(box);
    }

    // The changed columns of every row. A change found inside a kept box is
    // copied into it at once: every kept box is a candidate of its own, so
    // each ends up as the picture now is.
    std::vector<int> firstChanged(std::size_t(height), width), lastChanged(std::size_t(height), -1);
    for (const PixelBox &box : candidates) {
        KeptBox *const whole = keptBoxHolding(box);
        for (int y = box.top; y < box.bottom; ++y) {
            const Pixel *from = now.row(y) + box.left;
            Pixel *const keptRow = whole ? whole->row(y) + (box.left - whole->box.left) : nullptr;
            const Pixel *shown = keptRow ? keptRow : shownRow(y, box.left, box.right);
            if (sameRow(from, shown, box.width()))
                continue;
            const auto [first, last] = changedSpan(from, shown, box.width());
            if (keptRow)
                std::memcpy(keptRow + first, from + first, std::size_t(last - first + 1) * sizeof(Pixel));
            firstChanged[std::size_t(y)] = std::min(firstChanged[std::size_t(y)], box.left + first);
            lastChanged[std::size_t(y)] = std::max(lastChanged[std::size_t(y)], box.left + last);
        }
    }
    background_ = written.background();
    keep(now, writtenBoxes, sameBackground);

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

// The frame, the walls and the paddle mostly stand where they stood: their
// boxes are kept as they are, and only new boxes are copied.
void ShownPicture::keep(const PixelImage &picture, const std::vector<PixelBox> &boxes, bool keptAreCurrent)
{
    std::vector<KeptBox> next;
    next.reserve(boxes.size());
    for (const PixelBox &box : boxes) {
        const auto same = keptAreCurrent
            ? std::find_if(kept_.begin(), kept_.end(), [&box](const KeptBox &kept) { return kept.box == box; })
            : kept_.end();
        if (same != kept_.end()) { // no two boxes are the same, so none is taken twice
            next.push_back(std::move(*same));
            continue;
        }
        KeptBox &kept = next.emplace_back();
        kept.box = box;
        kept.pixels.resize(std::size_t(box.width()) * std::size_t(box.height()));
        for (int y = box.top; y < box.bottom; ++y)
            std::memcpy(kept.row(y), picture.row(y) + box.left, std::size_t(box.width()) * sizeof(Pixel));
    }
    kept_ = std::move(next);
}

ShownPicture::KeptBox *ShownPicture::keptBoxHolding(const PixelBox &box)
{
    for (KeptBox &kept : kept_)
        if (kept.box.holds(box))
            return &kept;
    return nullptr;
}

// The background, with the kept boxes that cross the row over it.
const Pixel *ShownPicture::shownRow(int y, int left, int right)
{
    row_.assign(std::size_t(right - left), background_);
    for (KeptBox &kept : kept_) {
        const int from = std::max(left, kept.box.left), to = std::min(right, kept.box.right);
        if (y < kept.box.top || y >= kept.box.bottom || from >= to)
            continue;
        std::memcpy(row_.data() + (from - left), kept.row(y) + (from - kept.box.left),
                    std::size_t(to - from) * sizeof(Pixel));
    }
    return row_.data();
}
