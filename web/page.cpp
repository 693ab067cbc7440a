// The game in a web page: the page's controls and canvas, driven by the same
// core as every front end. The page's script (page.js) calls the
// functions at the end with the page's events; the core calls the page back
// through the functions declared with EM_JS, which live in that script.
#include "canvas_pixels.h"
#include "font.h"
#include "front_end.h"
#include "game_window.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// clang-format off
EM_JS(double, pageNowMs, (), { return performance.now(); });
EM_JS(void, pageWakeAt, (double ms), { Paddleball.wakeAt(ms); });
EM_JS(void, pageCancelWake, (), { Paddleball.cancelWake(); });
EM_JS(double, pagePixelRatio, (), { return Paddleball.pixelRatio(); });
// The picture in the canvas's byte order, and the boxes of it that changed:
// `count` of them, each as left, top, right and bottom.
EM_JS(void, pageShow, (const std::uint32_t *pixels, int width, int height, const int *boxes, int count),
      { Paddleball.show(pixels, width, height, boxes, count); });
EM_JS(void, pageAnnounce, (const char *message), { Paddleball.announce(UTF8ToString(message)); });
EM_JS(void, pageDescriptionChanged, (), { Paddleball.descriptionChanged(); });
EM_JS(void, pageEnd, (int status), { Paddleball.end(status); });
// The text's cell in device pixels; 0 when it has no width.
EM_JS(int, pageMeasureText, (const char *text, double scale, int *width, int *height),
      { return Paddleball.measureText(UTF8ToString(text), scale, width, height); });
EM_JS(void, pageRenderText, (const char *text, double scale, std::uint8_t *coverage, int width, int height),
      { Paddleball.renderText(UTF8ToString(text), scale, coverage, width, height); });
// clang-format on

namespace {

// The page's own font, as its canvas draws text.
class CanvasFont : public Font
{
public:
    TextStamp render(const std::string &text, double scale) const override
    {
        int width = 0, height = 0;
        if (!pageMeasureText(text.c_str(), scale, &width, &height))
            return {};
        TextStamp stamp(width, height);
        if (stamp.width() > 0)
            pageRenderText(text.c_str(), scale, stamp.coverageRow(0), stamp.width(), stamp.height());
        return stamp;
    }
};

class PageFrontEnd : public FrontEnd
{
public:
    Time now() const override
    {
        return std::chrono::duration_cast<Time>(std::chrono::duration<double, std::milli>(pageNowMs()));
    }
    void wakeAt(Time when) override { pageWakeAt(std::chrono::duration<double, std::milli>(when).count()); }
    void cancelWake() override { pageCancelWake(); }
    double pixelRatio() const override { return pagePixelRatio(); }
    void showPicture(const PixelImage &picture, const std::vector<PixelBox> &changed) override
    {
        if (changed.empty())
            return;
        canvasPixels_.copy(picture, changed);
        const std::vector<int> &boxes = canvasPixels_.copiedBoxes();
        pageShow(canvasPixels_.data(), picture.width(), picture.height(), boxes.data(), int(boxes.size() / 4));
    }
    void announce(const std::string &message) override { pageAnnounce(message.c_str()); }
    void descriptionChanged() override { pageDescriptionChanged(); }
    void endProcess(int status) override { pageEnd(status); }

private:
    CanvasPixels canvasPixels_;
};

const CanvasFont font;
PageFrontEnd frontEnd;
std::unique_ptr<GameWindow> window;
std::string description;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void paddleball_start() { window = std::make_unique<GameWindow>(frontEnd, font); }

// The controls in GameWindow::Control's order: Button1 ... Button8, then
// Arrow1 ... Arrow4.
EMSCRIPTEN_KEEPALIVE void paddleball_click(int control)
{
    if (window && control >= 0 && control <= int(GameWindow::Control::Arrow4))
        window->click(GameWindow::Control(control));
}

EMSCRIPTEN_KEEPALIVE void paddleball_key(int virtualKey)
{
    if (window)
        window->keyDown(virtualKey);
}

EMSCRIPTEN_KEEPALIVE void paddleball_paint()
{
    if (window)
        window->beforePaint();
}

EMSCRIPTEN_KEEPALIVE void paddleball_wake()
{
    if (window)
        window->wake();
}

EMSCRIPTEN_KEEPALIVE void paddleball_sight(int inSight, double refreshHz)
{
    if (window)
        window->setInSight(inSight != 0, refreshHz);
}

// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char *paddleball_describe()
{
    description = window ? window->describePlayArea() : std::string();
    return description.c_str();
}

} // extern "C"
