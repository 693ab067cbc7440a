#include "picture_control.h"

#include <QBackingStore>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
// The first and the last pixel in which two rows of `width` pixels differ; they
// must differ somewhere. Compares 16 pixels at a time where it can: most of a
// changed row is still the same.
std::pair<int, int> changedSpan(const QRgb *a, const QRgb *b, int width)
{
    constexpr int kBlock = 16;
    constexpr std::size_t kBlockBytes = kBlock * sizeof(QRgb);
    int first = 0;
    while (first + kBlock <= width && std::memcmp(a + first, b + first, kBlockBytes) == 0)
        first += kBlock;
    while (a[first] == b[first])
        ++first;
    int end = width; // one past the last
    while (end - kBlock > first && std::memcmp(a + end - kBlock, b + end - kBlock, kBlockBytes) == 0)
        end -= kBlock;
    while (a[end - 1] == b[end - 1])
        --end;
    return {first, end - 1};
}
} // namespace

PictureControl::PictureControl(QWidget *parent) : QWidget(parent)
{
    // Render the score's glyphs once, as soon as the event loop runs, so that
    // the first frame of play does not wait for the font: every digit alone,
    // as a new game's score of 0 stands, and in a row, as longer scores do.
    QTimer::singleShot(0, this, [this] {
        const QString glyphs = QStringLiteral("-0123456789");
        const double scale = devicePixelRatioF(); // as the surface will be
        for (const QChar glyph : glyphs)
            TextStamp{QString(glyph), scale};
        TextStamp{glyphs, scale};
    });
}

Surface &PictureControl::canvas()
{
    if (!surface_) {
        // At the screen's own resolution, so that circles and text stay sharp.
        surface_.emplace(width(), height(), devicePixelRatioF());
        // From now on every paint covers the whole control.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return *surface_;
}

QRegion PictureControl::takeChanges()
{
    const QImage &now = surface_->image();
    const WrittenBoxes &written = surface_->written();
    const int width = now.width(), height = now.height();
    // Where the two pictures may differ: everywhere, or, when both are one
    // background with boxes drawn over it, within the boxes of either.
    if (shown_.size() != now.size()) { // nothing shown yet
        shown_ = now.copy();
        shownWritten_ = written;
        return rect();
    }
    std::vector<QRect> candidates;
    if (written.background() != shownWritten_.background()) {
        candidates.assign(1, shown_.rect());
    } else {
        // A box solid in one colour in both pictures, such as the frame's
        // border on every tick, holds the same pixels in both.
        const auto solidInBoth = [](const WrittenBox &box, const std::vector<WrittenBox> &other) {
            return box.solid && std::find(other.begin(), other.end(), box) != other.end();
        };
        for (const WrittenBox &box : shownWritten_.boxes())
            if (!solidInBoth(box, written.boxes()))
                candidates.push_back(box.rect);
        for (const WrittenBox &box : written.boxes())
            if (!solidInBoth(box, shownWritten_.boxes())
                && std::find(candidates.begin(), candidates.end(), box.rect) == candidates.end())
                candidates.push_back(box.rect);
    }
    shownWritten_ = written;

    // The changed columns of every row, copied over into the shown picture.
    const auto *nowBits = reinterpret_cast<const QRgb *>(now.constBits());
    auto *shownBits = reinterpret_cast<QRgb *>(shown_.bits());
    const qsizetype stride = now.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::vector<int> firstChanged(std::size_t(height), width), lastChanged(std::size_t(height), -1);
    for (const QRect &candidate : candidates) {
        const QRect box = candidate & shown_.rect();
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
    QRegion changes;
    const double scale = now.devicePixelRatio();
    for (const QRect &box : boxes)
        changes += scale == 1 ? box
                              : QRectF(box.x() / scale, box.y() / scale, box.width() / scale, box.height() / scale)
                                    .toAlignedRect();
    return changes;
}

void PictureControl::present()
{
    const QRegion changes = takeChanges();
    if (changes.isEmpty())
        return;
    if (painting_) // the paint under way may cover less than what changed
        QTimer::singleShot(0, this, [this, changes] { update(changes); });
    else if (!showAtOnce(changes))
        repaint(changes); // now: a frame that waits for the next loop pass is a frame late
}

// A frame changes a few boxes of this control alone, and the widgets' general
// repaint (regions, a paint event, a painter) would cost an eighth of the
// game's CPU time in play for them; so their pixels are copied straight into
// the window's backing store and sent on to the screen. The general repaint
// takes over where that store may not be ready for them (the window not
// exposed, or being resized), where anything covers part of them, and where
// the store's pixels are not laid out as the surface's are.
bool PictureControl::showAtOnce(const QRegion &changes)
{
    QWidget *const top = window();
    QBackingStore *const store = backingStore();
    QWindow *const native = top->windowHandle();
    const double scale = shown_.devicePixelRatio();
    const QPoint offset = mapTo(top, QPoint());
    const QPointF exactDeviceOffset = QPointF(offset) * scale;
    const QPoint deviceOffset = exactDeviceOffset.toPoint(); // rows are copied whole pixels apart
    if (!store || !native || !native->isExposed() || store->size() != top->size()
        || QPointF(deviceOffset) != exactDeviceOffset || !(changes - visibleRegion()).isEmpty())
        return false;
    const QRegion inWindow = changes.translated(offset);
    store->beginPaint(inWindow);
    QPaintDevice *const device = store->paintDevice();
    QImage *const image = device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    // The surface's pixels are opaque, so they read the same in any of these.
    const bool copies = image && image->devicePixelRatio() == scale
        && (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32
            || image->format() == QImage::Format_ARGB32_Premultiplied);
    if (copies) {
        uchar *const bits = image->bits();
        for (const QRect &box : changes) {
            const QRect from = QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale)
                                   .toAlignedRect()
                & shown_.rect();
            const QRect to = from.translated(deviceOffset) & image->rect();
            for (int y = to.top(); y <= to.bottom(); ++y)
                std::memcpy(bits + y * image->bytesPerLine() + to.left() * qsizetype(sizeof(QRgb)),
                            shown_.constScanLine(y - deviceOffset.y()) + (to.left() - deviceOffset.x()) * sizeof(QRgb),
                            std::size_t(to.width()) * sizeof(QRgb));
        }
    }
    store->endPaint();
    if (copies)
        store->flush(inWindow, native);
    return copies;
}

void PictureControl::paintEvent(QPaintEvent *event)
{
    if (beforePaint_) {
        painting_ = true;
        beforePaint_();
        painting_ = false;
    }
    if (shown_.isNull())
        return;
    QPainter painter(this);
    const double scale = shown_.devicePixelRatio();
    for (const QRect &box : event->region())
        painter.drawImage(box, shown_,
                          QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale));
}
