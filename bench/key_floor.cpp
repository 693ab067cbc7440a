// The floor of the time from a key to the screen: a bare X client with the
// game's window, whose every key moves a 60 x 60 block in the play area by
// 15 pixels, up and down in turn, drawn and sent to the server at once.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kLeft = 342, kTop = 162, kWidth = 477, kHeight = 435;
// The paddle's place at Re/Start, in the window: the play area's corner
// (16, 24) and the paddle's (150, 120).
constexpr int kBlockX = 16 + 150, kBlockY = 24 + 120, kBlock = 60, kStep = 15;
} // namespace

int main()
{
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "key_floor: no X server\n");
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t window = xcb_generate_id(x);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, kLeft, kTop, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    const char title[] = "Form1"; // found by the same search as the game's
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, std::strlen(title),
                        title);
    const xcb_gcontext_t black = xcb_generate_id(x), white = xcb_generate_id(x);
    xcb_create_gc(x, black, window, XCB_GC_FOREGROUND, &screen->black_pixel);
    xcb_create_gc(x, white, window, XCB_GC_FOREGROUND, &screen->white_pixel);
    xcb_map_window(x, window);
    xcb_flush(x);

    int y = kBlockY;
    while (xcb_generic_event_t *event = xcb_wait_for_event(x)) {
        const int type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            const xcb_rectangle_t old = {kBlockX, int16_t(y), kBlock, kBlock};
            xcb_poly_fill_rectangle(x, window, white, 1, &old);
            y = y == kBlockY ? kBlockY - kStep : kBlockY;
        }
        if (type == XCB_KEY_PRESS || type == XCB_EXPOSE) {
            const xcb_rectangle_t block = {kBlockX, int16_t(y), kBlock, kBlock};
            xcb_poly_fill_rectangle(x, window, black, 1, &block);
            xcb_flush(x);
        }
        std::free(event);
    }
    return 0;
}
