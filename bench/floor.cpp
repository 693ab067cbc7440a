// The floor that the running game is measured against: a plain window with
// the game's controls in their places, written for the floor alone, whose
// plain 3 ms timer only fills the play area and shows all of it on every
// tick. Re/Start and Resume start the timer, Pause and Stop stop it; there is
// no game, no icon, no accessibility and no start-up check.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

namespace {
// A plain picture over the play area, painted whole on every update.
class FloorPicture : public QWidget
{
public:
    FloorPicture(QWidget *parent, QRect geometry) : QWidget(parent), image_(geometry.size(), QImage::Format_RGB32)
    {
        setGeometry(geometry);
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
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.resize(477, 435);
    window.move(342, 162);
    FloorPicture picture(&window, {16, 24, 360, 300});
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(3);
    QObject::connect(&timer, &QTimer::timeout, &picture, &FloorPicture::fill);

    const auto button = [&window](const char *caption, QRect geometry) {
        auto *b = new QPushButton(QString::fromLatin1(caption), &window);
        b->setGeometry(geometry);
        return b;
    };
    QObject::connect(button("Stop", {390, 20, 70, 40}), &QPushButton::clicked, [&timer] { timer.stop(); });
    QObject::connect(button("Re/Start", {390, 80, 70, 40}), &QPushButton::clicked, [&timer] { timer.start(); });
    QObject::connect(button("Pause", {390, 140, 70, 40}), &QPushButton::clicked, [&timer] { timer.stop(); });
    QObject::connect(button("Resume", {390, 200, 70, 40}), &QPushButton::clicked, [&timer] { timer.start(); });
    for (const auto &[caption, geometry] : {std::pair{"+", QRect(260, 340, 30, 30)}, {"-", QRect(260, 380, 30, 30)},
                                            {"+", QRect(300, 340, 30, 30)}, {"-", QRect(300, 380, 30, 30)}})
        button(caption, geometry);
    for (const auto &[arrow, geometry] : {std::pair{Qt::LeftArrow, QRect(90, 380, 30, 30)},
                                          {Qt::DownArrow, QRect(130, 380, 30, 30)},
                                          {Qt::RightArrow, QRect(170, 380, 30, 30)},
                                          {Qt::UpArrow, QRect(130, 340, 30, 30)}}) {
        auto *a = new QToolButton(&window);
        a->setArrowType(arrow);
        a->setFocusPolicy(Qt::NoFocus);
        a->setGeometry(geometry);
    }
    window.show();
    return app.exec();
}
