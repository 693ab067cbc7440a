#include "picture_control.h"

#include <QBackingStore>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QWindow>

#include <cstring>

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
    // At the screen's own resolution, so that circles and text stay sharp,
    // and made again when the window has moved to a screen of another ratio:
    // whoever draws on it draws a whole picture, so a new one loses nothing.
    const double scale = devicePixelRatioF();
    if (!surface_ || surface_->image().devicePixelRatio() != scale) {
        surface_.emplace(width(), height(), scale);
        // From now on every paint covers the whole control.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return *surface_;
}

QRegion PictureControl::takeChanges()
{
    const double scale = surface_->image().devicePixelRatio();
    QRegion changes;
    for (const QRect &box : shown_.takeChanges(*surface_))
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
    const double scale = shown_.image().devicePixelRatio();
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
                & shown_.image().rect();
            const QRect to = from.translated(deviceOffset) & image->rect();
            for (int y = to.top(); y <= to.bottom(); ++y)
                std::memcpy(bits + y * image->bytesPerLine() + to.left() * qsizetype(sizeof(QRgb)),
                            shown_.image().constScanLine(y - deviceOffset.y()) + (to.left() - deviceOffset.x()) * sizeof(QRgb),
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
    if (shown_.empty())
        return;
    QPainter painter(this);
    const double scale = shown_.image().devicePixelRatio();
    for (const QRect &box : event->region())
        painter.drawImage(box, shown_.image(),
                          QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale));
}
