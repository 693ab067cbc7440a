#pragma once

#include "shown_picture.h"
#include "surface.h"

#include <QWidget>

#include <functional>
#include <optional>

// Shows the game's drawing surface one to one at its top-left corner. The
// surface is created by its first use, with the control's size; until then
// the control paints nothing and the window's background shows through.
//
// present() hands the surface's picture to the screen: the control keeps the
// picture it last handed over and sends only the pixels that differ from it,
// since from one frame to the next little but the ball and the paddle
// changes. Before every paint the control lets its owner bring the surface up
// to date (beforePaint), so that a paint always shows the game as it stands.
class PictureControl : public QWidget
{
    Q_OBJECT

public:
    explicit PictureControl(QWidget *parent = nullptr);

    bool hasSurface() const { return surface_.has_value(); }
    // The surface, created on first use.
    Surface &canvas();
    // Shows the surface's current picture at the next paint.
    void present();
    // Runs at the start of every paint, and may draw and present.
    void setBeforePaint(std::function<void()> beforePaint) { beforePaint_ = std::move(beforePaint); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The device pixels in which the surface differs from the shown picture,
    // copied over into it; in the control's own coordinates.
    QRegion takeChanges();
    // Copies the changes into the window's backing store and sends them to
    // the screen at once, where it can; false where a repaint must show them.
    bool showAtOnce(const QRegion &changes);

    std::optional<Surface> surface_;
    ShownPicture shown_; // what the screen holds or is about to
    std::function<void()> beforePaint_;
    bool painting_ = false;
};
