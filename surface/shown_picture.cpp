#include "shown_picture.h"

#include <algorithm>
#include <cstring>

namespace {
// The first and the last pixel in which two rows of `width` pixels differ; they
// must differ somewhere.
std::pair<int, int> changedSpan(const QRgb *a, const QRgb *b, int width)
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

std::vector<QRect> ShownPicture::takeChanges(const Surface &surface)
{
    const QImage &now = surface.image();
    const WrittenBoxes &written = surface.written();
    const int width = now.width(), height = now.height();
    if (image_.size() != now.size()) { // nothing shown yet
        image_ = now.copy();
        written_ = written;
        return {image_.rect()};
    }
    // Where the two pictures may differ: everywhere, or, when both are one
    // background with boxes drawn over it, within the boxes of either.
    std::vector<QRect> candidates;
    if (written.background() != written_.background()) {
        candidates.assign(1, image_.rect());
    } else {
        candidates = written_.boxes();
        for (const QRect &box : written.boxes())
            if (std::find(candidates.begin(), candidates.end(), box) == candidates.end())
                candidates.push_back(box);
    }
    written_ = written;

    // The changed columns of every row, copied over into the shown picture.
    const auto *nowBits = reinterpret_cast<const QRgb *>(now.constBits());
    auto *shownBits = reinterpret_cast<QRgb *>(image_.bits());
    const qsizetype stride = now.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::vector<int> firstChanged(std::size_t(height), width), lastChanged(std::size_t(height), -1);
    for (const QRect &candidate : candidates) {
        const QRect box = candidate & image_.rect();
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const QRgb *from = nowBits + y * stride + box.left();
            QRgb *to = shownBits + y * stride + box.left();
            if (std::memcmp(from, to, std::size_t(box.width()) * sizeof(QRgb)) == 0)
                continue;
            const auto [first, last] = changedSpan(from, to, box.width());
            std::memcpy(to + first, from + first, std::size_t(last - first + 1) * sizeof(QRgb));
            firstChanged[y] = std::min(firstChanged[y], box.left() + first);
            lastChanged[y] = std::max(lastChanged[y], box.left() + last);
        }
    }

    // Changed rows next to each other make one box, as wide as all their
    // changes: a few boxes a frame, for the ball, the paddle and the score.
    std::vector<QRect> boxes;
    for (int y = 0; y < height; ++y) {
        if (lastChanged[y] < 0)
            continue;
        const QRect row(QPoint(firstChanged[y], y), QPoint(lastChanged[y], y));
        if (!boxes.empty() && boxes.back().bottom() == y - 1)
            boxes.back() |= row;
        else
            boxes.push_back(row);
    }
    return boxes;
}
