#include "key_codes.h"

#include <QKeyEvent>

int virtualKeyOf(const QKeyEvent &event)
{
    const int key = event.key();
    // Qt reports a letter key as its upper-case character, with or without
    // Shift, which is just what a virtual key code is.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key == Qt::Key_Escape)
        return VirtualKey::kEscape;
    return 0;
}
