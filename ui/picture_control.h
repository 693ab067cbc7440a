#pragma once

#include "surface.h"

#include <QWidget>

#include <functional>
#include <optional>

// Shows the game's drawing surface one to one at its top-left corner. The
// surface is created by its first use, with the control's size; until then
// the control paints nothing and the window's background shows through.
//
// Before every paint the control lets its owner bring the surface up to date
// (beforePaint), so that a paint always shows the game as it stands now.
class PictureControl : public QWidget
{
public:
    explicit PictureControl(QWidget *parent = nullptr);

    bool hasSurface() const { return surface_.has_value(); }
    // The surface, created on first use.
    Surface &canvas();
    // Shows the surface's picture at the next paint; a paint under way shows it already.
    void present();
    // Runs at the start of every paint, and may draw on the surface.
    void setBeforePaint(std::function<void()> beforePaint) { beforePaint_ = std::move(beforePaint); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Surface> surface_;
    std::function<void()> beforePaint_;
    bool painting_ = false;
};
