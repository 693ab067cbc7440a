#pragma once

#include <QString>
#include <QStringList>

// What the program can find out about the desktops it might run on, before
// the toolkit starts (and would abort where none can start).
class DesktopProbe
{
public:
    virtual ~DesktopProbe() = default;
    // An environment variable, empty when unset.
    virtual QString variable(const char *name) const = 0;
    // Whether an X server accepts a connection at the display, such as ":0".
    virtual bool xServerAnswers(const QString &display) const = 0;
    // Whether a Wayland compositor listens at the display, such as "wayland-0".
    virtual bool waylandCompositorAnswers(const QString &display) const = 0;
    // The names of the toolkit's platforms that are installed ("xcb", "wayland", ...).
    virtual QStringList platforms() const = 0;
    // Whether the platform of this name is installed.
    virtual bool hasPlatform(const QString &name) const { return platforms().contains(name); }
};

// The platform to start, or why none can: one line naming the cause and the remedy.
struct PlatformChoice
{
    QString platform; // as QT_QPA_PLATFORM takes it; empty when none can start
    QString problem;
};

// The toolkit's own command-line options that say where the window goes, as
// it reads them: -platform NAME and -display NAME, with one dash or two; the
// last of each wins. Empty where not given.
struct ToolkitOptions
{
    QString platform; // in place of QT_QPA_PLATFORM
    QString display;  // in place of DISPLAY, for X11
};
ToolkitOptions toolkitOptionsOf(int argc, const char *const *argv);

// An explicit platform always wins, -platform over QT_QPA_PLATFORM (each of
// its ';'-separated choices in turn); otherwise X11 where the display
// (-display, else DISPLAY) answers, XWayland included, since there the window
// keeps its place; otherwise native Wayland.
PlatformChoice choosePlatform(const DesktopProbe &probe, const ToolkitOptions &options = {});

struct xcb_connection_t;

// The probe of this machine: its environment, its sockets, its plugins.
// Keep it until the toolkit has connected: an X server whose last client
// leaves starts over, and refuses connections while it does, so the probe's
// own connection stays open until the probe goes.
class SystemDesktop : public DesktopProbe
{
public:
    SystemDesktop() = default;
    SystemDesktop(const SystemDesktop &) = delete;
    SystemDesktop &operator=(const SystemDesktop &) = delete;
    ~SystemDesktop() override;

    QString variable(const char *name) const override;
    bool xServerAnswers(const QString &display) const override;
    bool waylandCompositorAnswers(const QString &display) const override;
    QStringList platforms() const override;
    bool hasPlatform(const QString &name) const override;

private:
    mutable xcb_connection_t *x_ = nullptr;
};
