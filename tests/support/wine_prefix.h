#pragma once

// A Wine prefix of a test's own, made fresh in a folder of its own: Wine
// draws the window's frame itself there, so that the window stands where the
// program puts it without a window manager. Its wineserver, and with it every
// program of the prefix, ends with it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

class WinePrefix
{
public:
    void addTo(QProcessEnvironment &env) const
    {
        env.insert(QStringLiteral("WINEPREFIX"), dir_.path());
        env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    }

    // Makes the prefix, on the display that `env` names.
    bool create(QProcessEnvironment env, QString *error)
    {
        addTo(env);
        env_ = env;
        const auto run = [&](const QString &program, const QStringList &arguments) {
            QProcess process;
            process.setProcessEnvironment(env_);
            process.start(program, arguments);
            return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
                && process.exitCode() == 0;
        };
        if (!dir_.isValid() || !run(QStringLiteral("wineboot"), {QStringLiteral("-i")})) {
            *error = QStringLiteral("wineboot could not make a prefix");
            return false;
        }
        if (!run(QStringLiteral("wine"), {QStringLiteral("reg"), QStringLiteral("add"),
                                          QStringLiteral("HKCU\\Software\\Wine\\X11 Driver"), QStringLiteral("/v"),
                                          QStringLiteral("Managed"), QStringLiteral("/d"), QStringLiteral("N"),
                                          QStringLiteral("/f")})) {
            *error = QStringLiteral("the prefix took no registry setting");
            return false;
        }
        created_ = true;
        return true;
    }

    ~WinePrefix()
    {
        if (!created_)
            return;
        for (const char *how : {"-k", "-w"}) {
            QProcess server;
            server.setProcessEnvironment(env_);
            server.start(QStringLiteral("wineserver"), {QString::fromLatin1(how)});
            server.waitForFinished(20000);
        }
    }

private:
    QTemporaryDir dir_;
    QProcessEnvironment env_;
    bool created_ = false;
};
