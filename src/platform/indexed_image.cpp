/*
 * Keeps a picture as one palette index per pixel, in rows from the top without padding, so a pixel
 * lies at y * width + x. Copies are clipped to both images, and lines skip points outside.
 * `fromBmp` decodes into a separate image and hands it over only on success, and `loadFile` relies
 * on that to keep the current picture when a load fails. `toBmp` builds the bytes that `saveFile`
 * writes atomically.
 */
#include "platform/indexed_image.h"

#include "platform/atomic_file.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vorn::platform {

// Negative sizes become 0 and give an empty picture. The palette starts black with 2 to 256
// entries, the most a one-byte index can address.
IndexedImage::IndexedImage(int w, int h, int colours, uint8_t fill)
    : palette(static_cast<size_t>(std::clamp(colours, 2, 256)), rgb(0, 0, 0)),
      w_(std::max(0, w)),
      h_(std::max(0, h)),
      px_(static_cast<size_t>(w_) * static_cast<size_t>(h_), fill)
{
}

void IndexedImage::fillRect(int x, int y, int w, int h, uint8_t index)
{
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    // The sum is made in 64 bits so a large width cannot overflow. With x = -3 and w = 10, columns
    // 0 to 6 are filled.
    const int x1 = static_cast<int>(std::min<int64_t>(w_, int64_t(x) + w));
    const int y1 = static_cast<int>(std::min<int64_t>(h_, int64_t(y) + h));
    for (int yy = y0; yy < y1; ++yy) std::fill(px_.begin() + size_t(yy) * w_ + x0, px_.begin() + size_t(yy) * w_ + x1, index);
}

void IndexedImage::copyFrom(const IndexedImage& src, int x1, int y1, int x2, int y2, int dx, int dy)
{
    // Both corners are inclusive: x1 = 2 and x2 = 5 copy four columns.
    if (x2 < x1 || y2 < y1) return;
    // Clip the source rectangle to the source, moving the target along.
    int sx0 = x1, sy0 = y1, sx1 = x2 + 1, sy1 = y2 + 1;
    // A source start of -2 with dx = 10 becomes 0 with dx = 12, so the remaining pixels land where
    // they would have without clipping.
    if (sx0 < 0) { dx -= sx0; sx0 = 0; }
    if (sy0 < 0) { dy -= sy0; sy0 = 0; }
    sx1 = std::min(sx1, src.w_);
    sy1 = std::min(sy1, src.h_);
    // Then to the target.
    if (dx < 0) { sx0 -= dx; dx = 0; }
    // A target start of -3 instead drops the first three source rows.
    if (dy < 0) { sy0 -= dy; dy = 0; }
    sx1 = std::min(sx1, sx0 + (w_ - dx));
    sy1 = std::min(sy1, sy0 + (h_ - dy));
    // This must come before the width is cast to an unsigned type, where a negative value would
    // turn huge.
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const size_t n = size_t(sx1 - sx0);
    for (int yy = sy0; yy < sy1; ++yy) {
        const uint8_t* from = src.px_.data() + size_t(yy) * src.w_ + sx0;
        uint8_t* to = px_.data() + size_t(dy + yy - sy0) * w_ + dx;
        std::copy(from, from + n, to);
    }
}

void IndexedImage::drawLine(int x0, int y0, int x1, int y1, uint8_t index)
{
    // Bresenham from the start point, stopping one step before the end point.
    int64_t x = x0, y = y0;
    // `dy` is kept negative so one error term serves both axes. From (0,0) to (3,1) the error
    // starts at 2 and the walk plots (0,0), (1,0) and (2,1).
    const int64_t dx = std::llabs(int64_t(x1) - x0), dy = -std::llabs(int64_t(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    // Points outside the image are skipped. Coordinates here come from 16-bit data, so a walk is at
    // most a few hundred thousand steps; anything longer is not a line of this system and is not drawn.
    if (std::max(dx, -dy) > (int64_t(1) << 22)) return;
    // Equal end points draw nothing.
    while (!(x == x1 && y == y1)) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[size_t(y) * w_ + size_t(x)] = index;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void IndexedImage::replaceIndex(uint8_t from, uint8_t to) { std::replace(px_.begin(), px_.end(), from, to); }

QRect IndexedImage::floodFill(int x, int y, uint8_t index)
{
    const int old = pixel(x, y);
    // Filling with the index already there must stop here: filled pixels would still match `old`,
    // and neighbouring rows could push each other without end.
    if (old < 0 || old == index) return {};
    QRect filled;
    // Scan-line fill with an explicit stack.
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        // A seed may be stale, because another run can have filled its pixel since it was pushed.
        if (pixel(sx, sy) != old) continue;
        int l = sx, r = sx;
        while (l > 0 && pixel(l - 1, sy) == old) --l;
        while (r + 1 < w_ && pixel(r + 1, sy) == old) ++r;
        for (int xx = l; xx <= r; ++xx) px_[size_t(sy) * w_ + xx] = index;
        filled |= QRect(l, sy, r - l + 1, 1);
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h_) continue;
            bool inRun = false;
            // One seed per run of matching pixels is enough, as a popped seed widens itself both
            // ways, even beyond `l` and `r`. Matches of yes, yes, no, yes push the first and
            // fourth columns.
            for (int xx = l; xx <= r; ++xx) {
                const bool match = px_[size_t(ny) * w_ + xx] == old;
                if (match && !inRun) stack.emplace_back(xx, ny);
                inRun = match;
            }
        }
    }
    return filled;
}

// Compares squared distances in red, green and blue. The strict comparison keeps the lowest index
// on a tie, and an exact match ends the search.
int IndexedImage::nearestIndex(Rgb colour) const
{
    int best = 0;
    long bestD = std::numeric_limits<long>::max();
    for (size_t i = 0; i < palette.size(); ++i) {
        const long dr = red(palette[i]) - red(colour), dg = green(palette[i]) - green(colour),
                   db = blue(palette[i]) - blue(colour);
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestD) { bestD = d; best = int(i); }
        if (d == 0) break;
    }
    return best;
}

namespace {

// Reads little-endian values; the casts to `uint8_t` stop bytes above 0x7F from being
// sign-extended. The caller must have checked that the bytes exist.
uint32_t le32(std::string_view b, size_t at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24; }
uint16_t le16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
void put32(std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF)); }
void put16(std::string& s, uint16_t v) { s.push_back(char(v & 0xFF)); s.push_back(char(v >> 8)); }

bool fail(std::string* error, const char* what)
{
    if (error) *error = what;
    return false;
}

}  // namespace

bool IndexedImage::fromBmp(std::string_view b, IndexedImage& out, std::string* error)
{
    // 14 bytes of file header plus the smallest information header, 12, cover the fixed reads up
    // to byte 25.
    if (b.size() < 14 + 12 || b[0] != 'B' || b[1] != 'M') return fail(error, "not a BMP file");
    const uint32_t dataOffset = le32(b, 10);
    const uint32_t hdr = le32(b, 14);
    int64_t w = 0, h = 0;
    uint32_t bpp = 0, compression = 0, used = 0;
    size_t paletteEntry = 4;
    if (hdr == 12) {  // OS/2 core header
        w = le16(b, 18);
        h = static_cast<int16_t>(le16(b, 20));
        bpp = le16(b, 24);
        paletteEntry = 3;
    } else if (hdr >= 40 && b.size() >= 14 + size_t(hdr)) {
        w = static_cast<int32_t>(le32(b, 18));
        h = static_cast<int32_t>(le32(b, 22));
        bpp = le16(b, 28);
        compression = le32(b, 30);
        used = le32(b, 46);
    } else {
        return fail(error, "unsupported BMP header");
    }
    if (compression != 0) return fail(error, "compressed BMP files are not supported");
    if (bpp != 1 && bpp != 4 && bpp != 8) return fail(error, "not a palette BMP file");
    // A negative height means the rows are stored from the top down.
    const bool topDown = h < 0;
    if (topDown) h = -h;
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return fail(error, "bad BMP size");
    const uint32_t maxColours = 1u << bpp;
    // Zero means the full palette for the depth, and larger counts are cut to it.
    if (used == 0 || used > maxColours) used = maxColours;
    const size_t palAt = 14 + size_t(hdr);
    if (palAt + size_t(used) * paletteEntry > b.size()) return fail(error, "BMP palette cut short");
    // Rows are padded to 4 bytes: 10 pixels of 4 bits are 40 bits, which take 8 bytes.
    const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
    // The offset is checked first so that the subtraction cannot wrap around.
    if (dataOffset > b.size() || size_t(h) * stride > b.size() - dataOffset) return fail(error, "BMP pixels cut short");

    // A file with one colour still gets two entries, the second black.
    IndexedImage img(int(w), int(h), int(std::max<uint32_t>(used, 2)));
    for (uint32_t i = 0; i < used; ++i) {
        const size_t at = palAt + i * paletteEntry;
        img.palette[i] = rgb(uint8_t(b[at + 2]), uint8_t(b[at + 1]), uint8_t(b[at]));
    }
    const uint32_t mask = maxColours - 1;
    for (int64_t yy = 0; yy < h; ++yy) {
        const size_t rowAt = dataOffset + size_t(topDown ? yy : h - 1 - yy) * stride;
        for (int64_t xx = 0; xx < w; ++xx) {
            const size_t bit = size_t(xx) * bpp;
            const uint32_t byte = uint8_t(b[rowAt + bit / 8]);
            // The leftmost pixel sits in the highest bits. At 4 bits per pixel, column 0 shifts by
            // 4 and column 1 by 0.
            const uint32_t v = (byte >> (8 - bpp - bit % 8)) & mask;
            if (v >= img.palette.size()) return fail(error, "BMP pixel beyond its palette");
            img.px_[size_t(yy) * img.w_ + size_t(xx)] = uint8_t(v);
        }
    }
    out = std::move(img);
    return true;
}

std::string IndexedImage::toBmp() const
{
    const uint32_t colours = uint32_t(std::clamp<size_t>(palette.size(), 2, 256));
    const uint32_t bpp = colours <= 16 ? 4 : 8;
    // The table is written in full, black beyond the palette, so the pixels start at byte 118 for
    // 4 bits and 1078 for 8.
    const uint32_t entries = bpp == 4 ? 16 : 256;
    const size_t stride = ((size_t(w_) * bpp + 31) / 32) * 4;
    const uint32_t offset = 14 + 40 + entries * 4;
    const size_t imageSize = stride * size_t(h_);
    std::string s;
    s.reserve(offset + imageSize);
    s += "BM";
    put32(s, uint32_t(offset + imageSize));
    put32(s, 0);
    put32(s, offset);
    put32(s, 40);
    put32(s, uint32_t(w_));
    put32(s, uint32_t(h_));
    put16(s, 1);
    put16(s, uint16_t(bpp));
    put32(s, 0);
    put32(s, uint32_t(imageSize));
    put32(s, 3780);  // 96 dpi
    put32(s, 3780);
    put32(s, colours);
    put32(s, 0);
    for (uint32_t i = 0; i < entries; ++i) {
        const Rgb c = i < palette.size() ? palette[i] : rgb(0, 0, 0);
        s.push_back(char(blue(c)));
        s.push_back(char(green(c)));
        s.push_back(char(red(c)));
        s.push_back(0);
    }
    // The positive height in the header means bottom-up order, so the last row is written first.
    for (int yy = h_ - 1; yy >= 0; --yy) {
        std::string line(stride, '\0');
        const uint8_t* r = row(yy);
        for (int xx = 0; xx < w_; ++xx) {
            // At 4 bits, even columns take the high half of a byte: indexes 3 and 10 make 0x3A.
            if (bpp == 8) line[size_t(xx)] = char(r[xx]);
            else line[size_t(xx) / 2] = char(uint8_t(line[size_t(xx) / 2]) | ((r[xx] & 0x0F) << (xx % 2 ? 0 : 4)));
        }
        s += line;
    }
    return s;
}

bool IndexedImage::loadFile(const std::string& path, std::string* error)
{
    std::string bytes;
    if (!readWholeFile(path, bytes)) return fail(error, "cannot read the file");
    return fromBmp(bytes, *this, error);
}

bool IndexedImage::saveFile(const std::string& path, std::string* error) const
{
    return writeFileAtomically(path, toBmp(), error);
}

QImage IndexedImage::toQImage() const
{
    QImage img(w_, h_, QImage::Format_Indexed8);
    QList<QRgb> table(palette.begin(), palette.end());
    img.setColorTable(table);
    // Copied row by row because `QImage` aligns its rows to 4 bytes while `px_` is packed.
    for (int yy = 0; yy < h_; ++yy) std::copy(row(yy), row(yy) + w_, img.scanLine(yy));
    return img;
}

}  // namespace vorn::platform
