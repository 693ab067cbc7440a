#pragma once

#include <QWidget>

// What assistive technology hears of the score unasked: a notice of role
// notification that never shows on screen nor takes the focus. Each message
// names it ("Score: N") and reports it shown, which screen readers speak.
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
