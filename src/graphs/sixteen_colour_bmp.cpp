/*
 * Produces the 16-colour file bytes of a sheet, patching the previous bytes where it can.
 * fileBytes tries updateChangedRows first and falls back to writeWhole, which runs the converter
 * and then checks with readLayout and nibblesMatch that setPixelIndex would address the same bytes
 * as the writer did. kept_ ties the state together: while it is true, file_ and sheet_ describe
 * the same picture.
 */
#include "graphs/sixteen_colour_bmp.h"

#include "graphs/canvas.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstring>

namespace vorn::graphs {
namespace {

// Each pixel's entry of the table by runs of one colour; false at a colour off the table.
template <typename Each>
bool forEachIndex(const QRgb* pixels, int from, int to, Each&& each)
{
    QRgb runColour = 0;
    // A negative index forces a lookup at the first pixel; after that a lookup happens just where
    // the colour changes.
    int runIndex = -1;
    for (int x = from; x <= to; ++x) {
        if (runIndex < 0 || pixels[x] != runColour) {
            runColour = pixels[x];
            runIndex = sixteenColourIndex(runColour);
            if (runIndex < 0) return false;
        }
        each(x, runIndex);
    }
    return true;
}

}  // namespace

uint32_t le32(const std::string& b, size_t at)
{
    uint32_t v = 0;
    // Goes from the highest byte down. The unsigned cast stops bytes above 127 from extending
    // their sign: 36 01 00 00 in hex gives 0x136.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
    return v;
}

std::string bmpFileBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(image) || bytes.isEmpty()) return {};
    return std::string(bytes.constData(), size_t(bytes.size()));
}

const std::string* SixteenColourBmp::fileBytes(const QImage& sheet, Canvas* drawnThrough)
{
    if (sheet.isNull()) {
        kept_ = false;
        if (drawnThrough) drawnThrough->forgetDrawn();
        return nullptr;
    }
    // The canvas's area counts only if the canvas draws into this very QImage object and nothing
    // else has changed it; otherwise all rows are compared.
    const bool drawnOnlyThere = drawnThrough && drawnThrough->image() == &sheet && drawnThrough->drawnOnlyHere();
    const QRect area = drawnOnlyThere ? drawnThrough->drawnArea() : sheet.rect();
    // The order of the tests matters: patching writes into file_ at stored offsets, which are
    // meaningless unless bytes were kept for a sheet of this shape.
    if (!kept_ || !sameShape(sheet) || !updateChangedRows(sheet, area)) writeWhole(sheet);
    // Forgetting is right even after a failed write, since kept_ is then false and the next call
    // converts the whole sheet.
    if (drawnThrough) drawnThrough->forgetDrawn();
    return file_.empty() ? nullptr : &file_;
}

// The resolution is compared too because it is stored in the file header, which patching leaves
// alone.
bool SixteenColourBmp::sameShape(const QImage& sheet) const
{
    return sheet.format() == QImage::Format_RGB32 && sheet.width() == width_ && sheet.height() == height_ &&
           sheet.dotsPerMeterX() == dotsPerMeterX_ && sheet.dotsPerMeterY() == dotsPerMeterY_;
}

bool SixteenColourBmp::updateChangedRows(const QImage& sheet, const QRect& changed)
{
    const QRect area = changed & QRect(0, 0, width_, height_);
    if (area.isEmpty()) return true;
    const size_t spanSize = size_t(area.width()) * sizeof(QRgb);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* now = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
        QRgb* was = sheet_.data() + size_t(y) * size_t(width_);
        if (std::memcmp(now + area.left(), was + area.left(), spanSize) == 0) continue;
        // The comparison above found a difference, so both scans must meet one inside the span and
        // need no bounds check.
        int first = area.left(), last = area.right();
        while (now[first] == was[first]) ++first;
        while (now[last] == was[last]) --last;
        if (!forEachIndex(now, first, last, [&](int x, int index) { setPixelIndex(x, y, index); })) {
            kept_ = false;  // the bytes are half patched: the caller writes the whole sheet
            return false;
        }
        // The copy follows after the whole span is converted, which keeps it in step with the file
        // bytes.
        std::memcpy(was + first, now + first, size_t(last - first + 1) * sizeof(QRgb));
    }
    return true;
}

void SixteenColourBmp::setPixelIndex(int x, int y, int index)
{
    // Rows bottom-up, two pixels a byte, the left one in the high half.
    char& byte = file_[pixelsAt_ + size_t(height_ - 1 - y) * rowBytes_ + size_t(x / 2)];
    const auto old = static_cast<unsigned char>(byte);
    // The neighbour's half is preserved: with 0x3A and index 12, an even x gives 0xCA and an odd x
    // gives 0x3C.
    byte = static_cast<char>(x % 2 == 0 ? (old & 0x0F) | (index << 4) : (old & 0xF0) | index);
}

void SixteenColourBmp::writeWhole(const QImage& sheet)
{
    // Cleared first, so the early return leaves nothing to patch. The file bytes may still be good
    // for this call and are returned by fileBytes.
    kept_ = false;
    file_ = bmpFileBytes(toSixteenColours(sheet));
    // readLayout has to run before nibblesMatch, which uses the offset and row size it stores.
    if (file_.empty() || sheet.format() != QImage::Format_RGB32 || !readLayout(sheet) || !nibblesMatch(sheet)) {
        sheet_.clear();
        return;
    }
    width_ = sheet.width();
    height_ = sheet.height();
    dotsPerMeterX_ = sheet.dotsPerMeterX();
    dotsPerMeterY_ = sheet.dotsPerMeterY();
    sheet_.resize(size_t(width_) * size_t(height_));
    for (int y = 0; y < height_; ++y)
        std::memcpy(sheet_.data() + size_t(y) * size_t(width_), sheet.constScanLine(y), size_t(width_) * sizeof(QRgb));
    kept_ = true;
}

bool SixteenColourBmp::readLayout(const QImage& sheet)
{
    // The file header (14 bytes), then the information header: width, height (positive: rows
    // bottom-up), 4 bits per pixel, no compression; the pixels end the file.
    if (file_.size() < 54 || file_[0] != 'B' || file_[1] != 'M') return false;
    const size_t at = le32(file_, 10);
    const auto width = static_cast<int32_t>(le32(file_, 18)), height = static_cast<int32_t>(le32(file_, 22));
    const int bits = static_cast<unsigned char>(file_[28]) | (static_cast<unsigned char>(file_[29]) << 8);
    if (width != sheet.width() || height != sheet.height() || bits != 4 || le32(file_, 30) != 0 || at < 54)
        return false;
    // Rows are padded to four bytes: 9 pixels need 36 bits and take 8 bytes, 2832 pixels take
    // 1416.
    const size_t rowBytes = (size_t(width) * 4 + 31) / 32 * 4;
    // The offset is tested first because the unsigned subtraction would wrap. The rest must be
    // exactly height rows, with no bytes left over.
    if (at > file_.size() || (file_.size() - at) / rowBytes != size_t(height) || (file_.size() - at) % rowBytes != 0)
        return false;
    pixelsAt_ = at;
    rowBytes_ = rowBytes;
    height_ = height;
    return true;
}

bool SixteenColourBmp::nibblesMatch(const QImage& sheet) const
{
    // Every pixel in the table and where the patching puts it: the kept bytes are then the writer's.
    for (int y = 0; y < sheet.height(); ++y) {
        const char* row = file_.data() + pixelsAt_ + size_t(sheet.height() - 1 - y) * rowBytes_;
        bool same = true;
        const auto* pixels = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
        const bool inTable = forEachIndex(pixels, 0, sheet.width() - 1, [&](int x, int index) {
            const auto byte = static_cast<unsigned char>(row[x / 2]);
            same = same && (x % 2 == 0 ? byte >> 4 : byte & 0x0F) == index;
        });
        if (!inTable || !same) return false;
    }
    return true;
}

}  // namespace vorn::graphs
