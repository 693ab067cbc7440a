#include "picture_control.h"

#include <QPainter>

PictureControl::PictureControl(QWidget *parent) : QWidget(parent) {}

Surface &PictureControl::canvas()
{
    if (!surface_) {
        surface_.emplace(width(), height());
        // From now on every paint covers the whole control.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    return *surface_;
}

void PictureControl::paintEvent(QPaintEvent *)
{
    if (!surface_)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, surface_->image());
}
