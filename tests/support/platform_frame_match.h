#pragma once

// Tells whether a picture of the play area is a frame of the first game after
// launch in every pixel, the score's glyphs too: frame_match replays the game
// as a program of the same platform as the game (in `env`), whose fonts
// render the glyphs alike.
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

inline bool isFrameFromLaunchInEveryPixel(const QProcessEnvironment &env, const QImage &picture, int scale = 1)
{
    QTemporaryDir dir;
    const QString ppm = dir.filePath(QStringLiteral("frame.ppm"));
    if (!picture.save(ppm, "PPM"))
        return false;
    QProcess match;
    match.setProcessEnvironment(env);
    match.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    match.start(QStringLiteral(FRAME_MATCH_PATH), {ppm, QString::number(scale), QStringLiteral("every")});
    return match.waitForFinished(120000) && match.exitStatus() == QProcess::NormalExit && match.exitCode() == 0
        && match.readAllStandardOutput().startsWith("tick ");
}
