#include "picture_control.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstring>

PictureControl::PictureControl(QWidget *parent) : QWidget(parent) {}

QImage PictureControl::pictureImage() const
{
    QImage image(reinterpret_cast<const uchar *>(picture_->bits()), picture_->width(), picture_->height(),
                 qsizetype(picture_->bytesPerLine()), QImage::Format_RGB32);
    image.setDevicePixelRatio(picture_->scale());
    return image;
}

void PictureControl::show(const PixelImage &picture, const std::vector<PixelBox> &changed)
{
    if (!picture_) // from now on every paint covers the whole control
        setAttribute(Qt::WA_OpaquePaintEvent);
    picture_ = &picture;
    const double scale = picture.scale();
    QRegion changes;
    for (const PixelBox &box : changed)
        changes += QRectF(box.left / scale, box.top / scale, box.width() / scale, box.height() / scale).toAlignedRect();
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
// the store's pixels are not laid out as the picture's are.
bool PictureControl::showAtOnce(const QRegion &changes)
{
    QWidget *const top = window();
    QBackingStore *const store = backingStore();
    QWindow *const native = top->windowHandle();
    const double scale = picture_->scale();
    const QPoint offset = mapTo(top, QPoint());
    const QPointF exactDeviceOffset = QPointF(offset) * scale;
    const QPoint deviceOffset = exactDeviceOffset.toPoint(); // rows are copied whole pixels apart
    if (!store || !native || !native->isExposed() || store->size() != top->size()
        || QPointF(deviceOffset) != exactDeviceOffset || !(changes - visibleRegion()).isEmpty()) {
        forgetBuffers(); // the repaint draws into one buffer alone
        return false;
    }
    ++frame_;
    recentChanges_.push_back(changes);
    if (recentChanges_.size() > kFramesKept)
        recentChanges_.pop_front();
    // The buffer is known once painting begins: where it lacks more than
    // this frame's changes, painting begins again over all it lacks. The
    // store keeps handing out that buffer until it is sent; should it hand
    // out another, that one is brought up to date in turn, at worst with the
    // whole picture, which no buffer lacks more than.
    QRegion written = changes;
    QImage *image = nullptr;
    for (;;) {
        store->beginPaint(written.translated(offset));
        image = copyableStore(*store);
        if (!image)
            break;
        if (image->size() != storeSize_) {
            forgetBuffers();
            storeSize_ = image->size();
        }
        const QRegion missed = missedBy(image->constBits()) - written;
        if (missed.isEmpty())
            break;
        store->endPaint();
        written += missed;
    }
    if (image) {
        uchar *const bits = image->bits();
        const QRect pictureRect(0, 0, picture_->width(), picture_->height());
        for (const QRect &box : written) {
            const QRect from = QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale)
                                   .toAlignedRect()
                & pictureRect;
            const QRect to = from.translated(deviceOffset) & image->rect();
            for (int y = to.top(); y <= to.bottom(); ++y)
                std::memcpy(bits + y * image->bytesPerLine() + to.left() * qsizetype(sizeof(Pixel)),
                            picture_->row(y - deviceOffset.y()) + (to.left() - deviceOffset.x()),
                            std::size_t(to.width()) * sizeof(Pixel));
        }
        gave(image->constBits());
    }
    store->endPaint();
    if (!image) {
        forgetBuffers();
        return false;
    }
    flushInBands(*store, written.translated(offset), native);
    return true;
}

QImage *PictureControl::copyableStore(QBackingStore &store) const
{
    QPaintDevice *const device = store.paintDevice();
    QImage *const image = device && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    // The picture's pixels are opaque, so they read the same in any of these.
    const bool copies = image && image->devicePixelRatio() == picture_->scale()
        && (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32
            || image->format() == QImage::Format_ARGB32_Premultiplied);
    return copies ? image : nullptr;
}

QRegion PictureControl::missedBy(const uchar *bits) const
{
    const auto buffer = std::find_if(buffers_.begin(), buffers_.end(), [bits](const Buffer &b) { return b.bits == bits; });
    if (buffer == buffers_.end() || frame_ - buffer->frame > recentChanges_.size())
        return QRegion(rect());
    const std::uint64_t behind = frame_ - buffer->frame;
    QRegion missed;
    for (std::size_t i = recentChanges_.size() - behind; i < recentChanges_.size(); ++i)
        missed += recentChanges_[i];
    return missed;
}

void PictureControl::gave(const uchar *bits)
{
    std::erase_if(buffers_, [bits](const Buffer &b) { return b.bits == bits; });
    if (buffers_.size() == kFramesKept)
        buffers_.erase(buffers_.begin());
    buffers_.push_back({bits, frame_});
}

void PictureControl::forgetBuffers()
{
    buffers_.clear();
    recentChanges_.clear();
}

// Without shared memory the toolkit copies each flushed rectangle into a
// buffer of its own on the way to the X server: a whole play area at once
// costs a third of a megabyte, at the first frame and at Stop and Re/Start.
// A large box goes in bands of a few rows, which cost a few kilobytes; the
// small boxes of a frame in play go as they are, in one flush. Elsewhere the
// whole frame goes in one flush: on Wayland each flush commits the buffer
// to the compositor, which is to get one buffer a frame.
void PictureControl::flushInBands(QBackingStore &store, const QRegion &region, QWindow *native)
{
    static const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!onX11) {
        store.flush(region, native);
        return;
    }
    constexpr int kBandRows = 16;
    constexpr qint64 kLargeBox = 128 * 128;
    QRegion small;
    for (const QRect &box : region) {
        if (qint64(box.width()) * box.height() <= kLargeBox) {
            small += box;
            continue;
        }
        for (int top = box.top(); top <= box.bottom(); top += kBandRows)
            store.flush(QRect(box.left(), top, box.width(), std::min(kBandRows, box.bottom() - top + 1)), native);
    }
    if (!small.isEmpty())
        store.flush(small, native);
}

void PictureControl::paintEvent(QPaintEvent *event)
{
    forgetBuffers(); // this paint reaches one buffer alone
    if (beforePaint_) {
        painting_ = true;
        beforePaint_();
        painting_ = false;
    }
    if (!picture_ || picture_->empty())
        return;
    QPainter painter(this);
    const QImage image = pictureImage();
    const double scale = picture_->scale();
    for (const QRect &box : event->region())
        painter.drawImage(box, image, QRectF(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale));
}
