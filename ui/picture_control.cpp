#include "picture_control.h"

#include <QPainter>
#include <QTimer>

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

void PictureControl::present()
{
    // A repaint asked for during a paint would come round again and again.
    if (!painting_)
        update();
}

void PictureControl::paintEvent(QPaintEvent *)
{
    if (beforePaint_) {
        painting_ = true;
        beforePaint_();
        painting_ = false;
    }
    if (!surface_)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, surface_->image());
}
