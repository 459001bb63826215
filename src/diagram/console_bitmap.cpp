#include "diagram/console_bitmap.h"

#include "line_model/data_blocks.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace vorn {
namespace {

constexpr size_t kEntries = 16;
// Far above any console bitmap; a larger file is not read at all.
constexpr uintmax_t kMaxFileBytes = 64u << 20;
// Nor is a bitmap of more pixels than a 4096 x 4096 one decoded.
constexpr uint64_t kMaxPixels = 4096ull * 4096ull;

// The width times the height a BMP header claims (0 when there is no header to read).
uint64_t pixelsClaimed(std::string_view b)
{
    const auto byte = [&](size_t i) { return uint64_t(uint8_t(b[i])); };
    const auto le16 = [&](size_t i) { return byte(i) | byte(i + 1) << 8; };
    const auto le32 = [&](size_t i) { return le16(i) | le16(i + 2) << 16; };
    if (b.size() < 26) return 0;
    if (le32(14) == 12) return le16(18) * le16(20);
    if (b.size() < 30) return 0;
    const int64_t h = static_cast<int32_t>(uint32_t(le32(22)));
    return le32(18) * uint64_t(h < 0 ? -h : h);
}

}  // namespace

bool consoleBitmapFromBytes(std::string_view bytes, platform::IndexedImage& out)
{
    if (pixelsClaimed(bytes) > kMaxPixels) return false;
    platform::IndexedImage img;
    if (!platform::IndexedImage::fromBmp(bytes, img)) return false;
    std::array<bool, 256> used{};
    for (uint8_t v : img.pixels()) used[v] = true;

    // Indices below 16 keep their places (and so the palette layout); the colours of higher ones
    // take the entry of the same colour among the first 16, else an entry no pixel uses.
    std::vector<platform::Rgb> palette(kEntries, platform::rgb(0, 0, 0));
    for (size_t i = 0; i < kEntries && i < img.palette.size(); ++i) palette[i] = img.palette[i];
    std::array<uint8_t, 256> map{};
    for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint8_t>(i);
    size_t freeSlot = 0;
    for (size_t v = kEntries; v < img.palette.size(); ++v) {
        if (!used[v]) continue;
        const platform::Rgb c = img.palette[v];
        size_t k = 0;
        while (k < kEntries && palette[k] != c) ++k;
        if (k < kEntries) {
            used[k] = true;
        } else {
            while (freeSlot < kEntries && used[freeSlot]) ++freeSlot;
            if (freeSlot == kEntries) return false;  // more than 16 colours
            k = freeSlot;
            palette[k] = c;
            used[k] = true;
        }
        map[v] = static_cast<uint8_t>(k);
    }
    platform::IndexedImage result(img.width(), img.height(), static_cast<int>(kEntries));
    result.palette = palette;
    for (int y = 0; y < img.height(); ++y) {
        const uint8_t* row = img.row(y);
        for (int x = 0; x < img.width(); ++x) result.setPixel(x, y, map[row[x]]);
    }
    out = std::move(result);
    return true;
}

bool readConsoleBitmap(const std::string& path, platform::IndexedImage& out)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) return false;
    std::string bytes;
    if (!platform::readWholeFile(path, bytes)) return false;
    return consoleBitmapFromBytes(bytes, out);
}

std::string consoleBitmapTooSmallText(const platform::IndexedImage& zagr)
{
    return "Файл Vorn.bmp (" + std::to_string(zagr.width()) + " x " + std::to_string(zagr.height()) +
           ") меньше фрагментов станций, заданных в data.dat";
}

bool consoleBitmapFits(const DataFile& d, const platform::IndexedImage& zagr)
{
    const uint32_t stations = headerNSt(d);
    // The name strips: the end colour at (0, 9) and nine rows for each station.
    uint32_t width = 1, height = std::max<uint32_t>(10, stations == 0 ? 0 : 10 * (stations - 1) + 9);
    try {
        const BlockView b(d, Block::Graph_Fragm);
        for (uint32_t k = 0; k < stations; ++k) {
            const uint32_t o = 12 * k;
            width = std::max({width, b.word(o) + 1u, b.word(o + 2) + 1u});
            height = std::max({height, b.word(o + 1) + 1u, b.word(o + 3) + 1u});
        }
    } catch (const DataError&) {
        return true;
    }
    return uint32_t(zagr.width()) >= width && uint32_t(zagr.height()) >= height;
}

}  // namespace vorn
