#include "accessibility.h"

#include "picture_control.h"
#include "unit1.h"

#include <QAccessibleWidget>

namespace {
// A plain top-level widget reaches AT-SPI as a "filler", and a widget that
// paints by itself as one more; screen readers announce neither.
QAccessibleInterface *gameInterface(const QString &, QObject *object)
{
    if (auto *window = dynamic_cast<TForm1 *>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    if (auto *playArea = dynamic_cast<PictureControl *>(object))
        return new QAccessibleWidget(playArea, QAccessible::Animation);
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
