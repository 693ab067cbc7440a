#pragma once

// Tells which tick of the first game after launch a picture of the play area
// shows in every pixel, the score's glyphs too: frame_match replays the game
// as a program of the same platform as the game (in `env`), whose fonts
// render the glyphs alike.
#include "frame_replay.h"
#include "score_glyphs.h"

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

// The box that Qt's own text drawing inks for `text` at ratio 1, drawn by
// text_ink as a program of the game's platform (in `env`), in its fonts.
inline std::optional<QRect> platformTextInk(const QProcessEnvironment &env, const QString &text)
{
    QProcess ink;
    ink.setProcessEnvironment(env);
    ink.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ink.start(QStringLiteral(TEXT_INK_PATH), {text});
    if (!ink.waitForFinished(60000) || ink.exitStatus() != QProcess::NormalExit || ink.exitCode() != 0)
        return std::nullopt;
    // "ink LEFT TOP WIDTH HEIGHT"
    const QList<QByteArray> words = ink.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 5 || words[0] != "ink")
        return std::nullopt;
    return QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
}

// Checks that a paused picture, the `pause`-th (from 0), is a frame of that
// game in every pixel at `scale`, of a later tick than `lastTick`, which it
// then moves on; a picture that is none is saved in the temporary folder as
// `name`-SCALE-PAUSE.png. At a scale other than 1, where the replay's glyphs
// would be as wrong as the game's if both were drawn at the wrong size, the
// score's glyphs are held to Qt's own text on the platform too. Callers look at
// QTest::currentTestFailed() after it.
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
    if (scale == 1)
        return;
    const std::optional<ReplayedFrame> shown = findFrameFromLaunch(paused, *tick, scale);
    QVERIFY(shown);
    const std::optional<QRect> inkAtOne = platformTextInk(env, QString::number(shown->after.S));
    QVERIFY2(inkAtOne, "text_ink drew no text");
    verifyScoreGlyphs(paused, scale, *shown, *inkAtOne);
    if (QTest::currentTestFailed())
        paused.save(QDir::temp().filePath(QStringLiteral("%1-%2-%3.png").arg(name).arg(scale).arg(pause)));
}
