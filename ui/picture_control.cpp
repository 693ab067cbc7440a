#include "picture_control.h"

#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

PictureControl::PictureControl(QWidget *parent) : QWidget(parent)
{
    paintTimer_.setSingleShot(true);
    paintTimer_.setTimerType(Qt::PreciseTimer);
    connect(&paintTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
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

int PictureControl::refreshPeriodMs() const
{
    constexpr double kFallbackHz = 60;
    const double hz = screen() && screen()->refreshRate() > 1 ? screen()->refreshRate() : kFallbackHz;
    return std::max(1, int(std::floor(1000 / hz)));
}

void PictureControl::present()
{
    if (paintTimer_.isActive())
        return; // the paint already due will show this frame
    const qint64 elapsed = sinceLastPaint_.isValid() ? sinceLastPaint_.elapsed() : refreshPeriodMs();
    paintTimer_.start(int(std::max<qint64>(0, refreshPeriodMs() - elapsed)));
}

void PictureControl::paintEvent(QPaintEvent *)
{
    if (!surface_)
        return;
    sinceLastPaint_.start();
    QPainter painter(this);
    painter.drawImage(0, 0, surface_->image());
}
