#pragma once

#include "surface.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <optional>

// Shows the game's drawing surface one to one at its top-left corner. The
// surface is created by its first use, with the control's size; until then
// the control paints nothing and the window's background shows through.
//
// Ticks come faster than any screen refreshes, so the control shows frames at
// most once per refresh: present() schedules a paint, and the paint shows the
// surface as the last handler left it, always a finished frame.
class PictureControl : public QWidget
{
public:
    explicit PictureControl(QWidget *parent = nullptr);

    bool hasSurface() const { return surface_.has_value(); }
    // The surface, created on first use.
    Surface &canvas();
    // Shows the surface's current picture at the next refresh of the screen.
    void present();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int refreshPeriodMs() const;

    std::optional<Surface> surface_;
    QTimer paintTimer_;
    QElapsedTimer sinceLastPaint_;
};
