// The game on Windows: the window, then its message loop until Esc or the
// close box ends it with status 0.
#include "form1.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    TForm1 Form1;
    if (!Form1.create(instance, show)) {
        MessageBoxW(nullptr, L"Paddleball cannot open its window.", L"Paddleball", MB_OK | MB_ICONERROR);
        return 1;
    }
    return Form1.run();
}
