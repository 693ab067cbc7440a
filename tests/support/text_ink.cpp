// Prints the box that Qt's own text drawing, not the game's font code, inks
// for a text in the default font at ratio 1, from the text's top-left corner:
// for the end-to-end tests, which run it on the game's platform, whose
// default font it then has.
//
//   text_ink TEXT  prints "ink LEFT TOP WIDTH HEIGHT", or exits 1 for no ink
#include "headless.h"
#include "text_ink.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    prepareHeadlessQt();
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QRect ink = qtTextInk(QString::fromLocal8Bit(argv[1]));
    if (ink.isEmpty())
        return 1;
    std::printf("ink %d %d %d %d\n", ink.x(), ink.y(), ink.width(), ink.height());
    return 0;
}
