#pragma once

#include <QByteArray>
#include <QDir>

#include <cstdlib>
#include <string>

// Lets Qt start without a desktop: the offscreen platform unless the caller
// chose one, and a private runtime directory so that Qt has nothing to warn
// about. Must run before the application object is created.
inline void prepareHeadlessQt()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        std::string pattern = QDir::tempPath().toStdString() + "/paddleball-runtime-XXXXXX";
        if (const char *dir = mkdtemp(pattern.data())) // created 0700
            qputenv("XDG_RUNTIME_DIR", dir);
    }
}
