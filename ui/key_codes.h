#pragma once

#include "virtual_key.h"

class QKeyEvent;
class QString;

// How the platform numbers the physical keys in QKeyEvent::nativeScanCode().
enum class ScanCodes
{
    Unknown,
    Xkb,     // X11 and Wayland: evdev codes plus 8
    Windows, // PC scan code set 1
};

ScanCodes scanCodesOf(const QString &platformName);

// The virtual key code of a key press, as the classic desktop reports it:
// letters and digits by their upper-case Latin character whatever Shift or
// Caps Lock do, Esc as 27, and 0 for keys the game has no use for. On a
// layout of another alphabet (Russian, Greek), a letter key counts as the
// Latin letter in its place on the keyboard.
int virtualKeyOf(const QKeyEvent &event, ScanCodes scanCodes);
