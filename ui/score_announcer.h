#pragma once

#include "announcement_pacer.h"

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>

// What assistive technology hears of the score unasked: a notice of role
// notification that never shows on screen nor takes the focus. Each message
// names it "Score: N" and reports it shown, which screen readers speak.
class ScoreNotice : public QWidget
{
    Q_OBJECT

public:
    explicit ScoreNotice(QWidget *parent);
    void tell(const QString &message);

signals:
    // After each message is sent.
    void told(const QString &message);
};

// Tells a listener the score as it changes, at a pace one can follow (see
// AnnouncementPacer): about once every two seconds at most, in play.
class ScoreAnnouncer : public QObject
{
    Q_OBJECT

public:
    // Long enough for a screen reader to say "notification Score: 1234" at
    // its default rate, and to leave a breath before the next.
    static constexpr std::chrono::milliseconds kGap{2000};

    // The notice becomes a hidden child of `window`.
    explicit ScoreAnnouncer(QWidget *window);

    // The score shown now.
    void scoreIs(std::int32_t score);
    // The listener has just been told `score` some other way: the next
    // message waits a whole gap.
    void scoreTold(std::int32_t score);

private:
    void speakDue();
    void waitForNext(AnnouncementPacer::Time now);

    AnnouncementPacer pacer_{kGap};
    ScoreNotice *notice_;
    QTimer wait_; // one message at most waits for the end of a gap
};
