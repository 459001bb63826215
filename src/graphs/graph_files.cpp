// The picture files of the graphs: read only at their expected size and depth, written atomically in
// the 16 colours (the overlay in its two).
#include "graphs/graph_sheets.h"

#include "simulation/world.h"
#include "platform/atomic_file.h"

namespace vorn::graphs {
namespace {

// Empty bytes mean there is nothing to write; returning before the write leaves an existing file
// as it was.
bool writeBmp(const QImage& image, const std::string& path)
{
    const std::string bytes = bmpFileBytes(image);
    return !bytes.empty() && platform::writeFileAtomically(path, bytes);
}

}  // namespace

// Checks the header before decoding, so a picture of the wrong size or depth is refused early.
// `out` is assigned only on success and otherwise keeps its old image.
bool loadPicture(const std::string& path, int width, int height, int bitsPerPixel, QImage& out)
{
    std::string bytes;
    if (!platform::fileExists(path) || !platform::readWholeFile(path, bytes)) return false;
    // The file header (14 bytes) and the information header's width, height and depth.
    if (bytes.size() < 30 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    // The height is signed: a negative one marks a BMP stored top row first, so -h is accepted
    // too.
    const int32_t w = static_cast<int32_t>(le32(bytes, 18)), h = static_cast<int32_t>(le32(bytes, 22));
    const int bpp = static_cast<unsigned char>(bytes[28]) | (static_cast<unsigned char>(bytes[29]) << 8);
    if (w != width || (h != height && h != -height) || bpp != bitsPerPixel) return false;
    QImage read;
    if (!read.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "BMP"))
        return false;
    if (read.width() != width || read.height() != height) return false;
    out = read.convertToFormat(QImage::Format_RGB32);
    return true;
}

// Fails without touching the file when no bytes come back for the sheet.
bool GraphSheets::writeExecutedSheet(const std::string& p)
{
    const std::string* bytes = executedFile_.fileBytes(Image_GID, &Holst_GID);
    return bytes && platform::writeFileAtomically(p, *bytes);
}

// Thresholding without dithering keeps flat areas flat in the two-colour file.
bool GraphSheets::writeOverlay(const std::string& p) const
{
    if (Image_PGD.isNull()) return false;
    const QList<QRgb> two = {platform::rgb(128, 128, 128), platform::rgb(255, 255, 255)};
    return writeBmp(Image_PGD.convertToFormat(QImage::Format_Mono, two, Qt::ThresholdDither | Qt::AvoidDither), p);
}

bool GraphSheets::writeNormativeSheet(const std::string& p) const
{
    return !Image_GDP.isNull() && writeBmp(toSixteenColours(Image_GDP), p);
}

// Status lines are kept apart from the picture until flushed, so the flush must come before the
// conversion.
bool GraphSheets::writeSpeedSheet(const std::string& p)
{
    flushSpeedStatusLines();
    return !Image_speed.isNull() && writeBmp(toSixteenColours(Image_speed), p);
}

bool GraphSheets::writeShutDownPictures()
{
    bool ok = writeExecutedSheet(path(kGidFile));
    // Written whenever a train exists, one waiting in a queue too: the next start keeps the speed
    // graph's column only beside a picture of this run.
    if (w_.model.Poezd.Count() > 0) ok = writeSpeedSheet(path(kSpeedFile)) && ok;
    if (!platform::fileExists(path(kGdpFile))) ok = writeNormativeSheet(path(kGdpFile)) && ok;
    return writeOverlay(path(kPgdFile)) && ok;
}

}  // namespace vorn::graphs
