// The floor that the running game is measured against: the same window with
// the same controls, whose plain 3 ms timer only fills the play area and
// shows all of it on every tick. Re/Start and Resume start the timer, Pause
// and Stop stop it; the game itself never runs.
#include "unit1.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {
// A plain picture over the play area, painted whole on every update.
class FloorPicture : public QWidget
{
public:
    explicit FloorPicture(QWidget *playArea) : QWidget(playArea->parentWidget()), image_(playArea->size(), QImage::Format_RGB32)
    {
        setGeometry(playArea->geometry());
        setAttribute(Qt::WA_OpaquePaintEvent);
        image_.fill(Qt::white);
    }
    void fill()
    {
        image_.fill(Qt::white);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, image_); }

private:
    QImage image_;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TForm1 window;
    FloorPicture picture(window.findChild<QWidget *>(QStringLiteral("Image1")));
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(3);
    QObject::connect(&timer, &QTimer::timeout, &picture, &FloorPicture::fill);
    const auto rewire = [&window](const char *name, auto action) {
        auto *button = window.findChild<QPushButton *>(QString::fromLatin1(name));
        QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
        QObject::connect(button, &QPushButton::clicked, action);
    };
    rewire("Button1", [&timer] { timer.stop(); });
    rewire("Button2", [&timer] { timer.start(); });
    rewire("Button3", [&timer] { timer.stop(); });
    rewire("Button4", [&timer] { timer.start(); });
    window.show();
    return app.exec();
}
