/*
 * Passes score changes to assistive technology at the pace the pacer sets. A new score goes to the
 * pacer and is sent at once if it is due and the one-shot timer is idle. While the timer runs,
 * scores only update the pacer, and its timeout sends what is due.
 */
#include "score_announcer.h"

#include <QAccessible>

ScoreNotice::ScoreNotice(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScoreNotice"));
    hide(); // stays hidden when the window shows, so takes no focus nor clicks
}

void ScoreNotice::tell(const QString &message)
{
    // Set before the event goes out, so that a reader asking on its arrival gets this message.
    setAccessibleName(message);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit told(message);
}

ScoreAnnouncer::ScoreAnnouncer(QWidget *window, QWidget *playArea)
    : QObject(window), playArea_(playArea), notice_(new ScoreNotice(window))
{
    wait_.setSingleShot(true);
    wait_.setTimerType(Qt::CoarseTimer);
    connect(&wait_, &QTimer::timeout, this, &ScoreAnnouncer::speakDue);
}

void ScoreAnnouncer::scoreIs(std::int32_t score)
{
    pacer_.set(score);
    if (!wait_.isActive())
        speakDue();
}

void ScoreAnnouncer::scoreTold(std::int32_t score)
{
    if (describing_) // read for the change being sent, not by a listener
        return;
    const auto now = std::chrono::steady_clock::now();
    pacer_.toldElsewhere(score, now);
    if (!wait_.isActive())
        waitForNext(now);
}

void ScoreAnnouncer::speakDue()
{
    const auto now = std::chrono::steady_clock::now();
    if (const std::optional<std::int32_t> score = pacer_.takeDue(now)) {
        describedAnew();
        // With focus on the play area, its changed description already tells the score; a notice
        // would repeat it.
        if (!(kDescriptionChangesAreHeard && playArea_->hasFocus()))
            notice_->tell(QStringLiteral("Score: ") + QString::number(*score));
    }
    waitForNext(now);
}

void ScoreAnnouncer::describedAnew()
{
    if (!kDescriptionChangesAreHeard)
        return;
    describing_ = true;
    QAccessibleEvent changed(playArea_, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
    describing_ = false;
}

void ScoreAnnouncer::waitForNext(AnnouncementPacer::Time now)
{
    // Rounded up, so the timer is not set short of the due time: 10.2 ms left gives 11.
    if (const std::optional<AnnouncementPacer::Time> due = pacer_.nextDue())
        wait_.start(std::chrono::ceil<std::chrono::milliseconds>(*due - now));
}
