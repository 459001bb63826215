#pragma once
// The BMP file of a sheet in the 16 colours, kept between writes. The executed-movement sheet is
// written with every disk save while only a narrow strip of it changes in between, so the file bytes
// of the last write are kept with a copy of the sheet they came from, and a write converts only the
// rows (and within them the span) that differ from that copy. The bytes are always those of the BMP
// writer over `toSixteenColours` of the sheet: the kept bytes come from it, are kept only when every
// pixel was found in the table and the writer's layout was read and checked, and a sheet of another
// size, depth or resolution, or with a colour off the table, is converted and written whole again.
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::graphs {

class Canvas;

// The little-endian 32-bit word at `at` of a file's bytes (the caller has checked the length).
uint32_t le32(const std::string& bytes, size_t at);
// The BMP writer's bytes of an image; empty when it cannot write it.
std::string bmpFileBytes(const QImage& image);

class SixteenColourBmp {
public:
    // The file bytes of `toSixteenColours(sheet)` as the BMP writer gives them, or null for a null
    // sheet or a failed write. Valid until the next call.
    // With the canvas the sheet is drawn through, only the area it drew since the last write is
    // compared, when nothing else changed the sheet; the canvas then forgets what it drew.
    const std::string* fileBytes(const QImage& sheet, Canvas* drawnThrough = nullptr);
    // Whether the last call kept its bytes for the next one.
    bool kept() const { return kept_; }

private:
    bool sameShape(const QImage& sheet) const;
    // The rows that differ from the copy, converted into the kept bytes; false at a colour off the table.
    bool updateChangedRows(const QImage& sheet, const QRect& area);
    // The whole sheet through the converter and the writer; the bytes kept when they can be patched.
    void writeWhole(const QImage& sheet);
    bool readLayout(const QImage& sheet);
    bool nibblesMatch(const QImage& sheet) const;
    void setPixelIndex(int x, int y, int index);

    std::string file_;
    std::vector<QRgb> sheet_;  // the sheet as `file_` holds it, row after row, when kept
    int width_ = 0, height_ = 0, dotsPerMeterX_ = 0, dotsPerMeterY_ = 0;
    size_t pixelsAt_ = 0, rowBytes_ = 0;
    bool kept_ = false;
};

}  // namespace vorn::graphs
