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
//
// Screen readers also keep what they last read of the play area and read it
// again on "where am I", so each message, and each change of the state of
// play, tells them the play area's description has changed, where the toolkit
// sends such changes whole (kDescriptionChangesAreHeard). A screen reader
// speaks the change of the object with the focus: while the play area has it,
// that change is the message, and the notice stays quiet.
class ScoreAnnouncer : public QObject
{
    Q_OBJECT

public:
    // Long enough for a screen reader to say "notification Score: 1234" at
    // its default rate, and to leave a breath before the next.
    static constexpr std::chrono::milliseconds kGap{2000};
    // Qt 6.4 sends a description change with the object in place of the
    // text, which Orca cannot read; so it sends none, and screen readers
    // there read the play area afresh each time. Qt 6.8 sends the text.
    static constexpr bool kDescriptionChangesAreHeard = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

    // The notice becomes a hidden child of `window`; `playArea` is the
    // object whose description tells the score.
    ScoreAnnouncer(QWidget *window, QWidget *playArea);

    // The score shown now.
    void scoreIs(std::int32_t score);
    // The listener has just been told `score` some other way: the next
    // message waits a whole gap.
    void scoreTold(std::int32_t score);
    // The play area's description changed for another reason than the score.
    void describedAnew();

private:
    void speakDue();
    void waitForNext(AnnouncementPacer::Time now);

    AnnouncementPacer pacer_{kGap};
    QWidget *playArea_;
    ScoreNotice *notice_;
    QTimer wait_; // one message at most waits for the end of a gap
    bool describing_ = false;
};
