#pragma once

// Tells which tick of the first game after launch a picture of the play area
// shows in every pixel, the score's glyphs too: frame_match replays the game
// as a program of the same platform as the game (in `env`), whose fonts
// render the glyphs alike.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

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

// Checks that a paused picture, the `pause`-th (from 0), is a frame of that
// game in every pixel at `scale`, of a later tick than `lastTick`, which it
// then moves on; a picture that is none is saved in the temporary folder as
// `name`-SCALE-PAUSE.png. Callers look at QTest::currentTestFailed() after it.
inline void verifyLaterFrameInEveryPixel(const QProcessEnvironment &env, const QImage &paused, int scale, int pause,
                                         int &lastTick, const QString &name)
{
    const std::optional<int> tick = frameTickFromLaunchInEveryPixel(env, paused, scale);
    if (!tick)
        paused.save(QDir::temp().filePath(QStringLiteral("%1-%2-%3.png").arg(name).arg(scale).arg(pause)));
    QVERIFY2(tick, qPrintable(QStringLiteral("paused frame %1 at scale %2 is no frame of the game, saved in the "
                                             "temporary folder")
                                  .arg(pause + 1)
                                  .arg(scale)));
    QVERIFY2(*tick > lastTick,
             qPrintable(QStringLiteral("pause %1 shows tick %2, after tick %3").arg(pause + 1).arg(*tick).arg(lastTick)));
    lastTick = *tick;
}
