// The views on the screen at top speed: one timer call at x500 runs 500 steps, which light and put
// out the clock's colon 100 times and relight lamps of the scheme, all before the next paint.
// Measured: the refreshes the steps ask for between two paints, and those with the paint itself.
#include "diagram/palette.h"
#include "diagram/ui/indexed_view.h"
#include "diagram/ui/scheme_area.h"
#include "platform/indexed_image.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using vorn::platform::IndexedImage;

// The two dots of the clock's colon on the 74 x 25 clock image.
const QRect kColon(35, 6, 3, 12);

// `lamps` lamp boxes of the scheme spread over a 1920 x 1080 scheme, none touching another.
std::vector<QRect> lampBoxes(int lamps)
{
    std::vector<QRect> boxes;
    for (int i = 0; i < lamps; ++i) boxes.emplace_back(40 + (i * 97) % 1800, 30 + (i * 53) % 1000, 11, 3);
    return boxes;
}

// The scheme area as the main window holds it: the scheme view with the clock view on it.
struct Views {
    IndexedImage clock{74, 25, 16, vorn::kPalGrey};
    IndexedImage scheme{1920, 1079, 16, vorn::kPalBackground};
    vorn::SchemeArea area;
    vorn::IndexedView& clockView = *area.clock();
    vorn::IndexedView& schemeView = *area.scheme();
    Views()
    {
        schemeView.setImage(&scheme);
        clockView.setImage(&clock);
        area.resize(1920, 1079);
        area.placeClock(1800, nullptr);
        area.placeButtons(1079);
        area.show();
        QApplication::processEvents();
    }
};

// One timer call's refreshes: the colon 100 times and `lamps` lamp boxes each relit twice (a lamp
// blinking, a section taken and left).
void refreshesOfOneCall(Views& v, const std::vector<QRect>& lamps)
{
    for (int i = 0; i < 100; ++i) v.clockView.refresh(kColon);
    for (size_t i = 0; i < 2 * lamps.size(); ++i) v.schemeView.refresh(lamps[i % lamps.size()]);
}

void BM_RefreshesBetweenPaintsAtX500(benchmark::State& state)
{
    Views v;
    const auto lamps = lampBoxes(int(state.range(0)));
    for (auto _ : state) {
        refreshesOfOneCall(v, lamps);
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RefreshesBetweenPaintsAtX500)->ArgName("lamps")->Arg(0)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_RefreshesAndPaintAtX500(benchmark::State& state)
{
    Views v;
    const auto lamps = lampBoxes(int(state.range(0)));
    for (auto _ : state) {
        refreshesOfOneCall(v, lamps);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RefreshesAndPaintAtX500)->ArgName("lamps")->Arg(0)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
