// The cost of lighting one lamp and of composing a whole scheme.
#include "diagram/compose.h"
#include "diagram/lamp_paint.h"
#include "diagram/palette.h"
#include "line_model/data_blocks.h"
#include "line_model/data_file.h"
#include "platform/indexed_image.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using vorn::platform::IndexedImage;

constexpr int kW = 1920, kH = 1080, kStations = 12;

// A line of twelve stations in two rows with eleven hauls of four block sections, as a data file text.
std::string lineText()
{
    // A comma follows every number, the last one too, and a line break every sixteenth: 20 numbers
    // give a line of 16 and a line of 4.
    auto list = [](const std::vector<int>& v) {
        std::string s;
        for (size_t i = 0; i < v.size(); ++i) s += std::to_string(v[i]) + (i % 16 == 15 ? ",\n" : ",");
        return s + "\n";
    };
    // The lamp block opens with 400 and 120. Their sum, 520, is the size of koord in
    // BM_ComposeScheme, and the second must match the number of lamp records added below.
    std::vector<int> fragm, vid{1, kW, kH, 1700}, lamps{400, 120}, pereg;
    for (int K = 0; K < kStations; ++K) {
        // Fragment K: a 140 x 60 rectangle of the console bitmap below the name strips.
        fragm.insert(fragm.end(), {0, 130 + 0, 139, 189, 70, 160, K % 2, K % 2 ? 0 : 1, K + 1, K % 2 ? 300 + K : 0,
                                   K % 2 ? 320 + K : 0, 12});
        const int row = K < 6 ? 0 : 1;
        // Six stations to a row: K = 7 gives 150 + 300 * 1 = 450 and 250 + 450 * 1 = 700.
        vid.insert(vid.end(), {150 + 300 * (K % 6), 250 + 450 * row, 20, 1});
    }
    // The first two values run over 10 to 129 and 140 to 179, inside the rectangle 0 to 139 by 130
    // to 189 that every fragment names.
    for (int n = 0; n < 120; ++n) lamps.insert(lamps.end(), {10 + n, 140 + n % 40, 11});
    // The ranges move on by four per haul, so no two hauls share a section: h = 0 has 100 to 103
    // with first section 500, h = 1 has 104 to 107 with 504.
    for (int h = 0; h < kStations - 1; ++h)
        pereg.insert(pereg.end(), {h + 1, h + 2, 75, 0, 1075, 0, 1, 200 + 4 * h, 202 + 4 * h, 100 + 4 * h, 103 + 4 * h, 500 + 4 * h});
    // The block carries no count of its hauls; this word after the last 12-value record closes the
    // list.
    pereg.push_back(0xFFFF);
    std::string t = "1," + std::to_string(kStations) + ",0,1000,0,1\n";
    // Paired by index with the pointers below, so both arrays must keep the same order.
    const char* names[] = {"Data_Graph_Fragm", "Data_Graph_Vid", "Data_Graph_Peregon", "Data_Graph_Lamp"};
    const std::vector<int>* blocks[] = {&fragm, &vid, &pereg, &lamps};
    for (int b = 0; b < 4; ++b) t += std::string("[") + names[b] + "]\n" + list(*blocks[b]);
    t += "[Data_Stanz_Name]\n-\n";
    return t;
}

IndexedImage consoleBitmap()
{
    IndexedImage z(400, 200, 16, vorn::kPalBackground);
    // Strip K fills rows 10 * K to 10 * K + 8. The twelfth ends at row 118, clear of the fragment
    // picture that starts at row 130.
    for (int K = 0; K < kStations; ++K) {
        z.fillRect(0, 10 * K, 60, 9, vorn::kPalBlack);
        z.setPixel(60, 10 * K, vorn::kPalGreyBackground);
    }
    z.setPixel(0, 9, vorn::kPalGreyBackground);
    z.fillRect(0, 130, 140, 60, vorn::kPalGrey);
    return z;
}

IndexedImage spriteSheet()
{
    IndexedImage s(89, 105, 16, vorn::kPalGreyBlack);
    s.setPixel(4, 0, vorn::kPalBackground);
    return s;
}

void BM_LampRepaint(benchmark::State& state)
{
    IndexedImage scheme(kW, kH - 1, 16, vorn::kPalGrey);
    const int code = int(state.range(0));
    uint8_t st = 0;
    for (auto _ : state) {
        // The states run 1, 2, 3, 0, so each repaint asks for another state than the one before.
        st = uint8_t((st + 1) & 3);
        benchmark::DoNotOptimize(vorn::paintLamp(scheme, 900, 500, code, st));
    }
}
BENCHMARK(BM_LampRepaint)->Arg(11)->Arg(47)->Arg(150);

void BM_ComposeScheme(benchmark::State& state)
{
    vorn::DataFile d;
    uint8_t flag = 0;
    if (!vorn::readDataText(lineText(), d, flag)) {
        state.SkipWithError("line text does not read");
        return;
    }
    const IndexedImage zagr = consoleBitmap();
    const IndexedImage sprites = spriteSheet();
    IndexedImage scheme(kW, kH - 1, 16);
    std::vector<vorn::KoordLamp> koord(520);
    for (auto _ : state) {
        vorn::SchemeCanvas c{scheme, zagr, sprites, koord};
        vorn::composeScheme(d, 1, state.range(0) != 0, c);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeScheme)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The shipped demo line: its data file, console bitmap and sprite sheet, view 1.
void BM_ComposeDemoLine(benchmark::State& state)
{
    const std::string root = VORN_SOURCE_DIR;
    vorn::DataFile d;
    uint8_t flag = 0;
    IndexedImage zagr, sprites;
    if (!vorn::readDataFile(root + "/data/Data.dat", d, flag) || !zagr.loadFile(root + "/data/Vorn.bmp") ||
        !sprites.loadFile(root + "/src/diagram/resources/Sprites.bmp")) {
        state.SkipWithError("demo line not found");
        return;
    }
    const vorn::ViewSize v = vorn::graphVidSize(d, 1);
    IndexedImage scheme(v.width, v.height - 1, 16);
    const vorn::BlockView gl(d, vorn::Block::Graph_Lamp);
    // The sum of the lamp block's first two words, which BM_ComposeScheme writes out as 520 for
    // its own line.
    std::vector<vorn::KoordLamp> koord(size_t(gl.word(0)) + gl.word(1));
    for (auto _ : state) {
        vorn::SchemeCanvas c{scheme, zagr, sprites, koord};
        vorn::composeScheme(d, 1, state.range(0) != 0, c);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeDemoLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
