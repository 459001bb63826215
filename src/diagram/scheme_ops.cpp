/*
 * Fills and recolours the palette images of the diagram. The sprites and the clock come from the
 * resources, while the console bitmap comes from the layout's directory and lends its palette to a
 * new scheme bitmap. Primen_Fon_Yarkost then replaces that palette, and the clock functions
 * repaint single figures. The recolouring and clock functions report what they changed through the
 * diagram's touch calls.
 */
#include "diagram/scheme_ops.h"

#include "diagram/clock_digits.h"
#include "diagram/console_bitmap.h"
#include "platform/errors.h"

#include <QFile>

// The resources live in a static library: registered explicitly so the linker keeps them.
static void initDiagramResources() { Q_INIT_RESOURCE(diagram); }

namespace vorn {

namespace {

platform::IndexedImage resourceImage(const char* path, int w, int h)
{
    QFile f(QString::fromLatin1(path));
    platform::IndexedImage img;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        if (platform::IndexedImage::fromBmp(std::string_view(bytes.constData(), size_t(bytes.size())), img)) return img;
    }
    img = platform::IndexedImage(w, h, 16, kPalBackground);
    const auto pal = schemePalette(makeLampPalette(platform::rgb(80, 128, 80)));
    img.palette.assign(pal.begin(), pal.end());
    return img;
}

}  // namespace

void loadBuiltInImages(Diagram& g)
{
    // Registration comes before the first resource path is opened, or both images would fall back
    // to blank ones.
    initDiagramResources();
    g.sprites = resourceImage(":/diagram/Sprites.bmp", 89, 105);
    g.clock = resourceImage(":/diagram/Clock.bmp", kClockWidth, kClockHeight);
}

void prepareBitmaps(Diagram& g, const std::string& dir, int W, int H)
{
    platform::IndexedImage zagr;
    // Read into a local image, so a failure throws before the diagram's bitmaps are touched.
    if (!readConsoleBitmap(dir + "/Vorn.bmp", zagr)) throw DataError(kConsoleBitmapError, "Ошибка!");
    g.zagr = std::move(zagr);
    g.scheme = platform::IndexedImage(W, H - 1, 16);
    for (size_t i = 0; i < g.scheme.palette.size() && i < g.zagr.palette.size(); ++i) g.scheme.palette[i] = g.zagr.palette[i];
}

void Primen_Fon_Yarkost(Diagram& g, int Fon_Red, int Fon_Green, int Fon_Blue, int Yarkost)
{
    g.lampPalette = makeLampPalette(Cvet_Fon(Fon_Red, Fon_Green, Fon_Blue, Yarkost));
    const auto pal = schemePalette(g.lampPalette);
    g.scheme.palette.assign(pal.begin(), pal.end());
    // New palette entries recolour the picture without changing a pixel's index, so the whole
    // scheme is reported.
    g.touchWholeScheme();
}

void drawClockColon(Diagram& g, bool lit)
{
    const platform::Rgb c = lit ? platform::tcolor::kAqua : platform::tcolor::kGrey;
    const uint8_t preferred = lit ? kPalAqua : kPalGrey;
    // The fixed index serves only while the clock's palette holds the wanted colour there.
    const uint8_t idx = preferred < g.clock.palette.size() && g.clock.palette[preferred] == c ? preferred : uint8_t(g.clock.nearestIndex(c));
    // Only the two dots are repainted: at top speed the colon changes a thousand times a second.
    g.touchClock(g.clock.floodFill(36, 7, idx) | g.clock.floodFill(36, 15, idx));
}

void drawClockDigit(Diagram& g, int position, int digit) { g.touchClock(Ris_Cifra(g.clock, position, digit)); }

}  // namespace vorn
