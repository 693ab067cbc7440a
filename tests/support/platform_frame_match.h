#pragma once

// Tells which tick of the first game after launch a picture of the play area
// shows in every pixel, the score's glyphs too: frame_match replays the game
// as a program of the same platform as the game (in `env`), whose fonts
// render the glyphs alike.
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <optional>

inline std::optional<int> frameTickFromLaunchInEveryPixel(const QProcessEnvironment &env, const QImage &picture,
                                                          int scale = 1)
{
    QTemporaryDir dir;
    const QString ppm = dir.filePath(QStringLiteral("frame.ppm"));
    if (!picture.save(ppm, "PPM"))
        return std::nullopt;
    QProcess match;
    match.setProcessEnvironment(env);
    match.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    match.start(QStringLiteral(FRAME_MATCH_PATH), {ppm, QString::number(scale), QStringLiteral("every")});
    if (!match.waitForFinished(120000) || match.exitStatus() != QProcess::NormalExit || match.exitCode() != 0)
        return std::nullopt;
    // "tick N PX PY"
    const QList<QByteArray> words = match.readAllStandardOutput().split(' ');
    bool number = false;
    const int tick = words.size() > 1 && words[0] == "tick" ? words[1].toInt(&number) : 0;
    return number ? std::optional<int>(tick) : std::nullopt;
}
