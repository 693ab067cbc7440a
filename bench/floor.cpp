// The floor that the running game is measured against: the same window with
// the same controls, whose 3 ms timer only fills the play area and shows it on
// every tick. Re/Start starts the timer, as in the game.
#include "picture_control.h"
#include "play_timer.h"
#include "unit1.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TForm1 window;
    auto *timer = window.findChild<PlayTimer *>(QStringLiteral("Timer1"));
    auto *picture = window.findChild<PictureControl *>(QStringLiteral("Image1"));
    timer->disconnect();
    QObject::connect(timer, &QTimer::timeout, picture, [picture] {
        Surface &canvas = picture->canvas();
        canvas.brush().colour = kWhite;
        canvas.FillRect(0, 0, canvas.Width(), canvas.Height());
        picture->update();
    });
    window.show();
    return app.exec();
}
