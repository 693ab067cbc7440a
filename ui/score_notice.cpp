#include "score_notice.h"

#include <QAccessible>

ScoreNotice::ScoreNotice(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScoreNotice"));
    hide(); // stays hidden when the window shows, so takes no focus nor clicks
}

void ScoreNotice::tell(const QString &message)
{
    setAccessibleName(message);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit told(message);
}
