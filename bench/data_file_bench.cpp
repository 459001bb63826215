// Reading and checking a large data file.
#include "line_model/data_blocks.h"
#include "line_model/data_file.h"
#include "platform/message_box.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string largeFile()
{
    // A header, 24 blocks of about 2700 numbers each in mixed notation, and names: about 65,000 values.
    std::string t = "1,12,99,400,1,2\n";
    const char* names[] = {"Data_Graph_Fragm", "Data_Graph_Vid", "Data_Graph_Peregon", "Data_Graph_Lamp", "Data_Sekz",
                           "Data_Stanz", "Data_Gorl_Stanz", "Data_Put", "Data_Str", "Data_Gr_Str", "Data_Mig_Lamp",
                           "Data_Marsh_P", "Data_Marsh_M", "Data_Zakr_Sv", "Data_Sl_Sekz", "Data_Ost_Lok",
                           "Data_Prov_Torm", "Data_Graf_Pass_Ch", "Data_Graf_Pass_N", "Data_Graf_Gruz_Ch",
                           "Data_Graf_Gruz_N", "Data_Podhod_Form", "Data_Num_Poezd", "Data_Plan_Form"};
    for (const char* n : names) {
        t += std::string("[") + n + "] ; block\n";
        for (int line = 0; line < 180; ++line) {
            // Four of the 15 numbers on a line are hexadecimal (k = 0, 4, 8, 12); the rest are
            // decimal and reach 179 * 15 + 14 = 2699 on the last line.
            for (int k = 0; k < 15; ++k) t += (k % 4 == 0) ? "1A2Bh, " : std::to_string(line * 15 + k) + ", ";
            t += " ; remark\n";
        }
    }
    // Each hex escape ends at the next backslash or comma; a digit or a letter from A to F typed
    // straight after one would be taken into it.
    t += "[Data_Stanz_Name]\n\x8C\xA5\xA3\xA8\xAE\xAD, \x91\xE3\xE0\xA3\xE3\xE2\n";
    return t;
}

void BM_ReadAndCheckDataFile(benchmark::State& state)
{
    const std::string text = largeFile();
    for (auto _ : state) {
        // A new DataFile and flag for each pass, so that no read starts from what the pass before
        // left behind. The text is built once, outside the timing.
        vorn::DataFile d;
        uint8_t flag = 0;
        bool ok = vorn::readDataText(text, d, flag) && vorn::checkBlocksPresent(d, flag);
        benchmark::DoNotOptimize(ok);
        // Set anew on each pass, so the report shows the last pass's count.
        state.counters["values"] = d.valueCount;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadAndCheckDataFile)->Unit(benchmark::kMillisecond);

}  // namespace
