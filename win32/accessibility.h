#pragma once

#include <windows.h>

#include <functional>
#include <string>

struct IAccPropServices;

// What assistive technology reads of the window beyond the controls' own
// captions, through the system's dynamic annotation: names for controls
// that show no words, and a description that is asked for afresh each time.
class Accessibility
{
public:
    Accessibility();
    ~Accessibility();
    Accessibility(const Accessibility &) = delete;
    Accessibility &operator=(const Accessibility &) = delete;

    void name(HWND control, const wchar_t *name);
    // The control's description is `describe()`'s answer whenever it is read.
    void describeWith(HWND control, std::function<std::wstring()> describe);
    // Tells screen readers that a control's description, or a live region's
    // text, has changed.
    static void descriptionChanged(HWND control);
    static void liveRegionChanged(HWND region);

private:
    IAccPropServices *services_ = nullptr;
    struct DescriptionServer;
    DescriptionServer *server_ = nullptr;
    HWND described_ = nullptr;
    bool comStarted_ = false;
};
