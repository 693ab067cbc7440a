#pragma once

#include "pixel_box.h"
#include "pixel_image.h"

#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class QBackingStore;
class QWindow;

// Shows the game's play area, a picture in device pixels, one to one at its
// top-left corner. Until the first picture it paints nothing and the
// window's background shows through.
//
// show() hands a new picture to the screen at once, of which only the boxes
// listed changed: they alone are sent. Before every paint the control lets
// its owner bring the picture up to date (beforePaint), so that a paint
// always shows the game as it stands.
class PictureControl : public QWidget
{
    Q_OBJECT

public:
    explicit PictureControl(QWidget *parent = nullptr);

    // The picture must stay valid until the next call.
    void show(const PixelImage &picture, const std::vector<PixelBox> &changed);
    // Runs at the start of every paint, and may call show().
    void setBeforePaint(std::function<void()> beforePaint) { beforePaint_ = std::move(beforePaint); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The picture as a toolkit image over the same pixels, copying nothing.
    QImage pictureImage() const;
    // Copies the changes into the window's backing store and sends them to
    // the screen at once, where it can; false where a repaint must show them.
    bool showAtOnce(const QRegion &changes);
    // The store's pixels, where they are laid out as the picture's.
    QImage *copyableStore(QBackingStore &store) const;
    // What the store's buffer at `bits` lacks of the picture: the changes of
    // the frames since it was last given one, or all of it.
    QRegion missedBy(const uchar *bits) const;
    void gave(const uchar *bits);
    void forgetBuffers();
    static void flushInBands(QBackingStore &store, const QRegion &region, QWindow *native);

    const PixelImage *picture_ = nullptr;
    std::function<void()> beforePaint_;
    bool painting_ = false;

    // A store may hand out another of its buffers for each frame (the
    // toolkit's Wayland store does, while the compositor still reads the
    // last), each holding what it was last given. So each buffer's last frame
    // is kept, and the changes of the last few frames, to bring it up to date.
    struct Buffer
    {
        const uchar *bits;
        std::uint64_t frame;
    };
    static constexpr std::size_t kFramesKept = 8;
    std::vector<Buffer> buffers_;          // at most kFramesKept, the latest given last
    std::deque<QRegion> recentChanges_;    // the changes of the last frames, the latest last
    std::uint64_t frame_ = 0;              // the latest frame's number, counted from 1
    QSize storeSize_;                      // the buffers' size in device pixels
};
