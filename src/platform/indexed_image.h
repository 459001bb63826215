#pragma once
// A palette image whose pixels are palette indices (one byte each), for the scheme, the clock and the
// graph sheets. Painting works on indices, never on colours: two palette entries may hold the same
// colour and still mean different things. Every operation clips to the image, so coordinates taken
// from the data can never write outside it.
#include "platform/tcolor.h"

#include <QRect>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QImage;

namespace vorn::platform {

class IndexedImage {
public:
    IndexedImage() = default;
    // A w x h image filled with index `fill`, with a palette of `colours` black entries.
    IndexedImage(int w, int h, int colours = 16, uint8_t fill = 0);

    int width() const { return w_; }
    int height() const { return h_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    std::vector<Rgb> palette;  // 2..256 entries

    // The index at (x, y), or -1 outside the image.
    int pixel(int x, int y) const { return contains(x, y) ? px_[static_cast<size_t>(y) * w_ + x] : -1; }
    // Writes inside the image only.
    void setPixel(int x, int y, uint8_t index)
    {
        if (contains(x, y)) px_[static_cast<size_t>(y) * w_ + x] = index;
    }
    const uint8_t* row(int y) const { return px_.data() + static_cast<size_t>(y) * w_; }
    const std::vector<uint8_t>& pixels() const { return px_; }

    // Fills the rectangle from (x, y) of w x h, clipped.
    void fillRect(int x, int y, int w, int h, uint8_t index);
    void fill(uint8_t index) { fillRect(0, 0, w_, h_, index); }
    // Copies the inclusive source rectangle (x1, y1)-(x2, y2) of `src` so that (x1, y1) lands on (dx, dy);
    // the indices are copied as they are, and the parts outside either image are left out.
    void copyFrom(const IndexedImage& src, int x1, int y1, int x2, int y2, int dx, int dy);
    // A line from (x0, y0) towards (x1, y1), the end point itself not drawn.
    void drawLine(int x0, int y0, int x1, int y1, uint8_t index);
    // Every pixel of index `from` becomes `to`.
    void replaceIndex(uint8_t from, uint8_t to);
    // Fills the 4-connected area of the index found at (x, y) with `index`; nothing outside the image.
    // Returns the bounding rectangle of the pixels it changed (empty when none).
    QRect floodFill(int x, int y, uint8_t index);

    // The palette index of `colour`: the first exact match, or the nearest entry.
    int nearestIndex(Rgb colour) const;

    // Reads an uncompressed 1-, 4- or 8-bit BMP file image. False with a reason on any malformed or
    // unsupported content; nothing is read beyond the bytes given.
    static bool fromBmp(std::string_view bytes, IndexedImage& out, std::string* error = nullptr);
    // A bottom-up BMP file of 4 bits per pixel (16 palette entries or fewer) or 8 bits otherwise.
    std::string toBmp() const;
    bool loadFile(const std::string& path, std::string* error = nullptr);
    // Written atomically.
    bool saveFile(const std::string& path, std::string* error = nullptr) const;

    // An indexed Qt image sharing nothing with this one (for display).
    QImage toQImage() const;

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
};

}  // namespace vorn::platform
