#include "picture_control.h"

#include <QPainter>
#include <QPaintEvent>
#include <QTimer>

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
    if (shown_.size() != now.size()) {
        shown_ = now.copy();
        return rect();
    }
    // Changed rows next to each other make one box, as wide as all their
    // changes: a few boxes a frame, for the ball, the paddle and the score.
    std::vector<QRect> boxes;
    const int width = now.width();
    for (int y = 0; y < now.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(now.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(shown_.scanLine(y));
        if (std::memcmp(from, to, std::size_t(width) * sizeof(QRgb)) == 0)
            continue;
        const auto [first, last] = changedSpan(from, to, width);
        std::memcpy(to + first, from + first, std::size_t(last - first + 1) * sizeof(QRgb));
        if (!boxes.empty() && boxes.back().bottom() == y - 1)
            boxes.back() |= QRect(QPoint(first, y), QPoint(last, y));
        else
            boxes.emplace_back(QPoint(first, y), QPoint(last, y));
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
    if (!painting_)
        update(changes);
    else // the paint under way may cover less than what changed
        QTimer::singleShot(0, this, [this, changes] { update(changes); });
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
