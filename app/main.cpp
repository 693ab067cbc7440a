#include "platform_choice.h"
#include "process_end.h"
#include "unit1.h"
#include "utf8_locale.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    // The toolkit aborts, with a core dump and advice to reinstall, where no
    // platform can start: find that out first and say what to do instead.
    auto desktop = std::make_unique<SystemDesktop>();
    const PlatformChoice choice = choosePlatform(*desktop, toolkitOptionsOf(argc, argv));
    if (choice.platform.isEmpty()) {
        std::fprintf(stderr, "%s\n", choice.problem.toLocal8Bit().constData());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", choice.platform.toLocal8Bit());
    // Through shared memory, Qt's X11 backing store waits for the server
    // before it paints pixels it handed over the frame before: a round trip,
    // and two more wake-ups, on every frame. The play area repaints only the
    // few pixels that differ from the last frame, which cost less sent over
    // the connection. The player's own setting stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    reportALostDisplayInOneLine();
    handleCharactersAsUtf8();

    QApplication app(argc, argv);
    desktop.reset(); // the toolkit has its own connection now
    endOnTerminationSignals();
    // Lets the desktop match the window to its .desktop entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(TForm1::kAppId));
    TForm1 Form1;
    Form1.show();
    endProcessAtOnce(app.exec());
}
