#include "accessibility.h"

#include "picture_control.h"
#include "score_notice.h"
#include "unit1.h"

#include <QAccessibleWidget>

namespace {
// The play area tells the score and the state of play when a screen reader
// reaches it or asks where it is. The text is read when asked for, so no
// change is ever sent: screen readers would speak each one of a focused
// object, many a second in play.
class PlayAreaInterface : public QAccessibleWidget
{
public:
    explicit PlayAreaInterface(PictureControl *playArea) : QAccessibleWidget(playArea, QAccessible::Animation) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description)
            if (auto *window = qobject_cast<TForm1 *>(widget()->window()))
                return window->describePlayArea();
        return QAccessibleWidget::text(kind);
    }
};

// A plain top-level widget reaches AT-SPI as a "filler", and a widget that
// paints by itself as one more; screen readers announce neither.
QAccessibleInterface *gameInterface(const QString &, QObject *object)
{
    if (auto *window = qobject_cast<TForm1 *>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    if (auto *playArea = qobject_cast<PictureControl *>(object))
        return new PlayAreaInterface(playArea);
    if (auto *notice = qobject_cast<ScoreNotice *>(object))
        return new QAccessibleWidget(notice, QAccessible::Notification);
    return nullptr;
}
} // namespace

void installGameAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(gameInterface);
        return true;
    }();
    (void)installed;
}
