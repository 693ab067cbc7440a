#include "score_announcer.h"

#include <QAccessible>

ScoreNotice::ScoreNotice(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScoreNotice"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide(); // stays hidden when the window shows
}

void ScoreNotice::tell(const QString &message)
{
    setAccessibleName(message);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit told(message);
}

ScoreAnnouncer::ScoreAnnouncer(QWidget *window) : QObject(window), notice_(new ScoreNotice(window))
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
    const auto now = std::chrono::steady_clock::now();
    pacer_.toldElsewhere(score, now);
    if (!wait_.isActive())
        waitForNext(now);
}

void ScoreAnnouncer::speakDue()
{
    const auto now = std::chrono::steady_clock::now();
    if (const std::optional<std::int32_t> score = pacer_.takeDue(now))
        notice_->tell(QStringLiteral("Score: ") + QString::number(*score));
    waitForNext(now);
}

void ScoreAnnouncer::waitForNext(AnnouncementPacer::Time now)
{
    if (const std::optional<AnnouncementPacer::Time> due = pacer_.nextDue())
        wait_.start(std::chrono::ceil<std::chrono::milliseconds>(*due - now));
}
