// The floor that the running game is measured against: the same window with
// the same controls, whose plain 3 ms timer only fills the play area and
// shows it on every tick. Re/Start and Resume start the timer, Pause and Stop
// stop it; the game itself never runs.
#include "picture_control.h"
#include "unit1.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TForm1 window;
    auto *picture = window.findChild<PictureControl *>(QStringLiteral("Image1"));
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(3);
    QObject::connect(&timer, &QTimer::timeout, picture, [picture] {
        Surface &canvas = picture->canvas();
        canvas.brush().colour = kWhite;
        canvas.FillRect(0, 0, canvas.Width(), canvas.Height());
        picture->update();
    });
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
