#pragma once

#include "surface.h"

#include <QWidget>

#include <optional>

// Shows the game's drawing surface one to one at its top-left corner. The
// surface is created by its first use, with the control's size; until then
// the control paints nothing and the window's background shows through.
class PictureControl : public QWidget
{
public:
    explicit PictureControl(QWidget *parent = nullptr);

    bool hasSurface() const { return surface_.has_value(); }
    // The surface, created on first use. Call update() once drawing is done.
    Surface &canvas();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Surface> surface_;
};
