/*
 * Settles which display platform the toolkit should load by trying each candidate before any
 * toolkit object exists. The command line and the environment are reduced to settings that
 * remember their source, and choosePlatform tests these through a DesktopProbe, so the decision
 * itself touches no socket or file. An explicit choice is followed or refused, while without one a
 * working X display comes before Wayland. SystemDesktop answers the probe's questions with real
 * connections and plugin folders.
 */
#include "platform_choice.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

const QString kRunWithoutDesktop = QStringLiteral("to run it without one, start it under Xvfb: xvfb-run paddleball");

// A value that chooses where the window goes, and where it was set: on the
// command line, or in the environment.
struct Setting
{
    QString value;
    const char *source;
};

// An option given with an empty value counts as not given, so the environment still applies. The
// source travels with the value so that a message can name the place to correct.
Setting platformSetting(const DesktopProbe &probe, const ToolkitOptions &options)
{
    return options.platform.isEmpty() ? Setting{probe.variable("QT_QPA_PLATFORM"), "QT_QPA_PLATFORM"}
                                      : Setting{options.platform, "-platform"};
}

Setting displaySetting(const DesktopProbe &probe, const ToolkitOptions &options)
{
    return options.display.isEmpty() ? Setting{probe.variable("DISPLAY"), "DISPLAY"}
                                     : Setting{options.display, "-display"};
}

QString noXServer(const Setting &display)
{
    return QStringLiteral("paddleball: cannot open the display '%1' (%2): no X server answers there; "
                          "start the game on a running desktop, or, ")
               .arg(display.value, QLatin1String(display.source))
        + kRunWithoutDesktop;
}

const QString kNoWayland = QStringLiteral("paddleball: the Wayland platform is not installed: apt install qt6-wayland, "
                                          "or let the game use XWayland by setting DISPLAY");

// Matches by prefix, so a variant such as "wayland-egl" is probed and reported like "wayland"
// itself.
bool isWayland(const QString &platform) { return platform.startsWith(QLatin1String("wayland")); }

QString unknownPlatform(const QString &name, const char *source, const QStringList &platforms)
{
    if (isWayland(name))
        return kNoWayland;
    return QStringLiteral("paddleball: there is no platform '%1' (%2); the platforms installed are: %3")
        .arg(name, QLatin1String(source),
             platforms.isEmpty() ? QStringLiteral("none") : platforms.join(QStringLiteral(", ")));
}

// Why a platform that is installed cannot start here, or nothing when it can.
QString cannotStart(const QString &platform, const DesktopProbe &probe, const Setting &display)
{
    // Only X11 and Wayland depend on a server that can be tried out. Another installed platform,
    // such as "offscreen", passes both branches and counts as able to start.
    if (platform == QLatin1String("xcb")) {
        if (display.value.isEmpty())
            return QStringLiteral("paddleball: the platform 'xcb' needs an X server, and DISPLAY is not set; ")
                + kRunWithoutDesktop;
        if (!probe.xServerAnswers(display.value))
            return noXServer(display);
    } else if (isWayland(platform)) {
        // This hides the parameter of the same name: from here on it is the Wayland display, not
        // the X one.
        const QString display = probe.variable("WAYLAND_DISPLAY");
        // WAYLAND_SOCKET carries a connection already opened by the parent process, so there is no
        // address to try.
        if (probe.variable("WAYLAND_SOCKET").isEmpty() && !probe.waylandCompositorAnswers(display))
            return QStringLiteral("paddleball: no Wayland compositor answers at '%1' (WAYLAND_DISPLAY); "
                                  "start the game on a running desktop")
                .arg(display.isEmpty() ? QStringLiteral("wayland-0") : display);
    }
    return {};
}

} // namespace

ToolkitOptions toolkitOptionsOf(int argc, const char *const *argv)
{
    ToolkitOptions options;
    // Stops one short of the end because an option needs a value after it: a trailing "-platform"
    // is ignored. With "-platform xcb", i is 1, the value is read at 2, and the loop ends.
    for (int i = 1; i + 1 < argc; ++i) {
        // Drops one of two dashes, so that "--display" compares equal to "-display".
        const QByteArray option = QByteArray(argv[i]).startsWith("--") ? QByteArray(argv[i] + 1) : QByteArray(argv[i]);
        // Stepping over the value keeps it from being read as an option in its turn.
        if (option == "-platform")
            options.platform = QString::fromLocal8Bit(argv[++i]);
        else if (option == "-display")
            options.display = QString::fromLocal8Bit(argv[++i]);
    }
    return options;
}

PlatformChoice choosePlatform(const DesktopProbe &probe, const ToolkitOptions &options)
{
    const Setting chosen = platformSetting(probe, options);
    const Setting display = displaySetting(probe, options);
    if (!chosen.value.isEmpty()) {
        // "name:options", and "first;second" to try one after the other, as the toolkit reads them.
        QString firstProblem;
        // Returns the first choice that can start, with its options but without the rest of the
        // list. For "wayland;xcb:a=b" with no compositor and a working X server, the first fails
        // and the result is "xcb:a=b".
        for (const QString &choice : chosen.value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Plugin names are compared in lower case, without the options after the colon.
            const QString name = choice.section(QLatin1Char(':'), 0, 0).toLower();
            const QString problem = probe.hasPlatform(name) ? cannotStart(name, probe, display)
                                                            : unknownPlatform(name, chosen.source, probe.platforms());
            if (problem.isEmpty())
                return {choice, {}};
            if (firstProblem.isEmpty())
                firstProblem = problem;
        }
        // A value such as ";" holds no choice at all, so the loop never runs and the whole value
        // is reported as unknown.
        return {{}, firstProblem.isEmpty() ? unknownPlatform(chosen.value, chosen.source, probe.platforms()) : firstProblem};
    }

    const QString wayland = probe.variable("WAYLAND_DISPLAY");
    if (display.value.isEmpty() && wayland.isEmpty() && probe.variable("WAYLAND_SOCKET").isEmpty())
        return {{},
                QStringLiteral("paddleball: needs a graphical desktop (no DISPLAY or WAYLAND_DISPLAY is set); ")
                    + kRunWithoutDesktop};
    // Wayland lets no program place its own window; through XWayland the
    // window still opens where the game puts it.
    if (!display.value.isEmpty()) {
        // An answering X server settles the matter even when its plugin is absent: that is
        // reported rather than passed over for Wayland. A server that does not answer lets Wayland
        // have its try.
        if (probe.xServerAnswers(display.value)) {
            if (!probe.hasPlatform(QStringLiteral("xcb")))
                return {{}, QStringLiteral("paddleball: the X11 platform is not installed: apt install qt6-qpa-plugins")};
            return {QStringLiteral("xcb"), {}};
        }
    }
    const QString waylandProblem = !probe.hasPlatform(QStringLiteral("wayland"))
        ? kNoWayland
        : cannotStart(QStringLiteral("wayland"), probe, display);
    if (waylandProblem.isEmpty())
        return {QStringLiteral("wayland"), {}};
    // Where X11 was meant, its failure is the news.
    return {{}, display.value.isEmpty() ? waylandProblem : noXServer(display)};
}

QString SystemDesktop::variable(const char *name) const { return qEnvironmentVariable(name); }

SystemDesktop::~SystemDesktop()
{
    if (x_)
        xcb_disconnect(x_);
}

bool SystemDesktop::xServerAnswers(const QString &display) const
{
    // At most one connection is held, so a further probe closes the one before.
    if (x_)
        xcb_disconnect(x_);
    // The whole handshake, authorisation included, as the toolkit will make it.
    x_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that too must be disconnected. It
    // therefore stays in x_ for the next probe or the destructor.
    return xcb_connection_has_error(x_) == 0;
}

bool SystemDesktop::waylandCompositorAnswers(const QString &display) const
{
    const QString name = display.isEmpty() ? QStringLiteral("wayland-0") : display;
    const QString runtime = variable("XDG_RUNTIME_DIR");
    // A relative name means a socket in the runtime folder, so without that folder there is
    // nowhere to look.
    if (!QDir::isAbsolutePath(name) && runtime.isEmpty())
        return false;
    // "wayland-0" under "/run/user/1000" becomes "/run/user/1000/wayland-0", while an absolute
    // name is used as it is.
    const QByteArray path = (QDir::isAbsolutePath(name) ? name : runtime + QLatin1Char('/') + name).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills the array exactly is refused too, since the last byte must stay zero to
    // end it.
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Connecting shows that something listens there. Nothing is sent, and the descriptor is closed
    // whatever the result.
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

namespace {
// Where the toolkit looks for its platform plugins.
QStringList platformFolders()
{
    QStringList folders = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &library : QCoreApplication::libraryPaths())
        folders << library + QStringLiteral("/platforms");
    return folders;
}
} // namespace

// A platform's plugin is most often found under its own name, which saves
// reading every plugin's names at each start.
bool SystemDesktop::hasPlatform(const QString &name) const
{
    // For "xcb" this looks for "libqxcb.so". A plugin whose file is named otherwise is found by
    // the scan below.
    for (const QString &folder : platformFolders())
        if (QFileInfo::exists(folder + QStringLiteral("/libq") + name + QStringLiteral(".so")))
            return true;
    return platforms().contains(name);
}

QStringList SystemDesktop::platforms() const
{
    // Scanned once per process, on first use; plugins installed later go unnoticed.
    static const QStringList found = [] {
        QStringList names;
        for (const QString &folder : platformFolders())
            for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
                // The plugin's own names, read without loading it.
                const QJsonObject data = QPluginLoader(file.absoluteFilePath()).metaData();
                // One plugin can answer to several names, and a file that is no plugin yields
                // none. Names repeated across folders are kept once.
                for (const QJsonValue &key : data.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray())
                    if (const QString name = key.toString().toLower(); !name.isEmpty() && !names.contains(name))
                        names << name;
            }
        names.sort();
        return names;
    }();
    return found;
}
