// The executed-movement sheet's file "GID.bmp", which every disk save writes (every 1.2 s at x500):
// the whole sheet converted to the 16 colours and encoded, against the kept file after the few thread
// segments that ten simulated minutes draw; and the writer itself, file and all, after such a change.
#include "picture_sum.h"
#include "graphs/graph_sheets.h"
#include "line_model/data_file.h"
#include "line_model/model_build.h"
#include "simulation/world.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace vorn;

// The demo line's sheet as start-up draws it blank.
struct DemoSheet {
    World w;
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard{boxes};
    std::unique_ptr<graphs::GraphSheets> sheets;
    int x = 200;

    DemoSheet()
    {
        static int argc = 1;
        static char name[] = "vorn_bench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) static QGuiApplication app(argc, argv);
        uint8_t flag = 0;
        if (!readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", w.data, flag) ||
            !buildModel(w.data, w.model, flag))
            throw std::runtime_error("the demo line does not load");
        w.rebuildDerived();
        sheets = std::make_unique<graphs::GraphSheets>(w);
        sheets->dir = "/nonexistent-bench-dir";
        sheets->createExecutedSheet();
    }
    QImage& image() { return sheets->Image_GID; }
    // Six threads, each crossing a 20-pixel strip (ten simulated minutes) over a few rows; the strip
    // moves on each time.
    void drawStrip()
    {
        graphs::Canvas& c = sheets->Holst_GID;
        const int h = image().height();
        c.penColour = graphs::sheet_colour::kRed;
        for (int t = 0; t < 6; ++t) {
            const int y = (t + 1) * h / 8;
            c.moveTo(x, y);
            c.lineTo(x + 20, y + (t % 2 ? 15 : -15));
        }
        x = x + 20 < image().width() - 40 ? x + 20 : 200;
    }
};

void BM_GidFileWholeSheet(benchmark::State& state)
{
    DemoSheet d;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.drawStrip();
        state.ResumeTiming();
        bytes = graphs::bmpFileBytes(graphs::toSixteenColours(d.image())).size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_GidFileWholeSheet)->Unit(benchmark::kMillisecond);

void BM_GidFileAfterSmallChange(benchmark::State& state)
{
    DemoSheet d;
    graphs::SixteenColourBmp file;
    file.fileBytes(d.image());
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.drawStrip();
        state.ResumeTiming();
        const std::string* b = file.fileBytes(d.image());
        bytes = b ? b->size() : 0;
    }
    state.counters["bytes"] = double(bytes);
    state.counters["kept"] = file.kept() ? 1 : 0;
}
BENCHMARK(BM_GidFileAfterSmallChange)->Unit(benchmark::kMillisecond);

// The file written to a temporary folder (atomically, flushed to the disk): with the argument 0 the
// whole sheet converted and encoded as before, with 1 the sheets' writer with its kept file.
void BM_GidWriteAfterSmallChange(benchmark::State& state)
{
    DemoSheet d;
    QTemporaryDir tmp;
    const std::string path = tmp.path().toStdString() + "/" + graphs::kGidFile;
    const bool kept = state.range(0) == 1;
    d.sheets->writeExecutedSheet(path);
    for (auto _ : state) {
        state.PauseTiming();
        d.drawStrip();
        state.ResumeTiming();
        const bool written = kept ? d.sheets->writeExecutedSheet(path)
                                  : platform::writeFileAtomically(
                                        path, graphs::bmpFileBytes(graphs::toSixteenColours(d.image())));
        if (!written) throw std::runtime_error("the sheet is not written");
    }
}
BENCHMARK(BM_GidWriteAfterSmallChange)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The three sheets as a fresh start draws them blank before the date dialog: the executed-movement
// sheet with its normative passenger threads, the normative sheet with its four timetable blocks
// and the speed graph. The counters are check sums of their pixels, to compare builds.
void BM_BlankSheetsAtStart(benchmark::State& state)
{
    DemoSheet d;
    const auto sum = vorn::bench::pictureSum;
    for (auto _ : state) {
        d.sheets->createExecutedSheet();
        d.sheets->createNormativeSheet();
        d.sheets->createSpeedSheet();
    }
    state.counters["gid_sum"] = sum(d.sheets->Image_GID);
    state.counters["gdp_sum"] = sum(d.sheets->Image_GDP);
    state.counters["speed_sum"] = sum(d.sheets->Image_speed);
}
BENCHMARK(BM_BlankSheetsAtStart)->Unit(benchmark::kMillisecond);
