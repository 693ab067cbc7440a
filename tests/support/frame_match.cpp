// Tells which tick of the first game after launch a picture of the play area
// shows, by the Linux build's own rules and drawing: for the tests of the
// other builds, which hand it a screenshot as a binary PPM file (P6) of the
// play area at SCALE device pixels to the logical one (a fraction too).
//
//   frame_match PICTURE.ppm [SCALE [every]]  prints "tick N PX PY S", or exits 1
//
// PX and PY are the ball's place as the tick drew it, S the score it printed.
//
// With "every", the score's glyphs are compared too: for a picture that this
// build drew, matched on the same platform, whose fonts render alike.
#include "frame_replay.h"
#include "headless.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    prepareHeadlessQt();
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const double scale = argc > 2 ? std::atof(argv[2]) : 1;
    QImage shot;
    if (!shot.load(QString::fromLocal8Bit(argv[1]), "PPM"))
        return 2;
    const Compared compared = argc > 3 && std::string(argv[3]) == "every" ? Compared::EveryPixel : Compared::AllButTheScore;
    const std::optional<ReplayedFrame> shown =
        findFrameFromLaunch(shot.convertToFormat(QImage::Format_RGB32), 200000, scale, compared);
    if (!shown)
        return 1;
    std::printf("tick %d %d %d %d\n", shown->tick, shown->before.PX, shown->before.PY, shown->after.S);
    return 0;
}
