#include "key_codes.h"

#include <QKeyEvent>
#include <QString>

#include <array>

namespace {

// The three letter rows of a PC keyboard, the first scan code of each row, in
// each numbering: the keys of a row have consecutive codes.
struct LetterRow
{
    const char *letters;
    quint32 xkbFirst;
    quint32 windowsFirst;
};
constexpr std::array<LetterRow, 3> kLetterRows = {{
    {"QWERTYUIOP", 24, 0x10},
    {"ASDFGHJKL", 38, 0x1E},
    {"ZXCVBNM", 52, 0x2C},
}};

int latinLetterInPlace(quint32 scanCode, ScanCodes scanCodes)
{
    if (scanCodes == ScanCodes::Unknown)
        return 0;
    for (const LetterRow &row : kLetterRows) {
        const quint32 first = scanCodes == ScanCodes::Xkb ? row.xkbFirst : row.windowsFirst;
        const quint32 length = quint32(qstrlen(row.letters));
        if (scanCode >= first && scanCode < first + length)
            return row.letters[scanCode - first];
    }
    return 0;
}

bool isLetterOfAnotherAlphabet(const QString &text)
{
    return text.size() == 1 && text.front().isLetter() && text.front().unicode() > 0x7F;
}

} // namespace

ScanCodes scanCodesOf(const QString &platformName)
{
    if (platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland")))
        return ScanCodes::Xkb;
    if (platformName == QLatin1String("windows"))
        return ScanCodes::Windows;
    return ScanCodes::Unknown;
}

int virtualKeyOf(const QKeyEvent &event, ScanCodes scanCodes)
{
    const int key = event.key();
    // Qt reports a Latin letter key as its upper-case character, with or
    // without Shift, which is just what a virtual key code is.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key == Qt::Key_Escape)
        return VirtualKey::kEscape;
    if (isLetterOfAnotherAlphabet(event.text()))
        return latinLetterInPlace(event.nativeScanCode(), scanCodes);
    return 0;
}
