#pragma once

// The picture as a canvas holds its pixels (red, green, blue and alpha, byte
// by byte), kept up to date box by box: the copy runs in the core's engine,
// and the page puts the result on its canvas as it stands.
#include "pixel_box.h"
#include "pixel_image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

class CanvasPixels
{
public:
    // Copies the changed boxes of `picture`.
    void copy(const PixelImage &picture, const std::vector<PixelBox> &changed)
    {
        const std::size_t size = std::size_t(picture.width()) * std::size_t(picture.height());
        if (pixels_.size() != size)
            pixels_.assign(size, 0);
        copiedBoxes_.clear();
        for (const PixelBox &box : changed) {
            copiedBoxes_.insert(copiedBoxes_.end(), {box.left, box.top, box.right, box.bottom});
            for (int y = box.top; y < box.bottom; ++y) {
                const Pixel *from = picture.row(y);
                std::uint32_t *to = pixels_.data() + std::ptrdiff_t(y) * picture.stride();
                int x = box.left;
#ifdef __wasm_simd128__
                // Four pixels at a time: blue and red swap places in each.
                for (; x + 4 <= box.right; x += 4) {
                    const v128_t four = wasm_v128_load(from + x);
                    wasm_v128_store(to + x, wasm_i8x16_shuffle(four, four, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14,
                                                               13, 12, 15));
                }
#endif
                for (; x < box.right; ++x)
                    to[x] = inCanvasOrder(from[x]);
            }
        }
    }

    const std::uint32_t *data() const { return pixels_.data(); }
    // The boxes that the last copy changed, as the page reads them: four
    // numbers a box, its left, top, right and bottom.
    const std::vector<int> &copiedBoxes() const { return copiedBoxes_; }

private:
    static constexpr std::uint32_t inCanvasOrder(Pixel pixel)
    {
        return (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
    }

    std::vector<std::uint32_t> pixels_;
    std::vector<int> copiedBoxes_;
};
