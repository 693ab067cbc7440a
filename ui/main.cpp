#include "unit1.h"

#include <QApplication>

#include <cstdio>

namespace {
// Qt aborts with a long message when it finds no display; say what to do instead.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
} // namespace

int main(int argc, char **argv)
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "paddleball: needs a graphical desktop (no DISPLAY or WAYLAND_DISPLAY is set); "
                             "to run it without one, start it under Xvfb: xvfb-run paddleball\n");
        return 1;
    }
    // Wayland lets no program place its own window; through XWayland the window
    // still opens where the game puts it. The player's own choice stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Through shared memory, Qt's X11 backing store waits for the server
    // before it paints pixels it handed over the frame before: a round trip,
    // and two more wake-ups, on every frame. The play area repaints only the
    // few pixels that differ from the last frame, which cost less sent over
    // the connection. The player's own setting stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    // Lets the desktop match the window to its .desktop entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(TForm1::kAppId));
    TForm1 Form1;
    Form1.show();
    return app.exec();
}
