#pragma once
// A small line for the graph sheets: three stations, their tracks in Data_Put with a hidden record
// and band gaps, and normative threads a test fills in. With the vertical scale 10:
//
//   band 1 (station 1): sections 10 (track I, row line 91) and 12 (track IА, 102); 11 hidden
//   band 2 (station 2), 30 px below: sections 20 (I, 143) and 21 (3, 154)
//   band 3 (station 3), 20 px below, after a hidden record: section 31 (2, 185)
//   executed-movement height 246, normative height 191, station lines 80, 110, 130
#include "fixtures/data_fixture.h"
#include "graphs/graph_sheets.h"
#include "simulation/world.h"
#include "platform/message_box.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <memory>

namespace vorn::test {

inline DataFixture graphLine(uint16_t sheetColour = 1)
{
    DataFixture f;
    f.header = {2, 3, 0, 40, sheetColour, 10};
    f[Block::Put] = {10, 0, 0, 1, 1,   1, 0,   //
                     11, 0, 0, 1, 2,   4, 0,   //
                     12, 0, 0, 1, 101, 1, 0,   //
                     20, 0, 0, 2, 1,   1, 3,   //
                     21, 0, 0, 2, 3,   1, 0,   //
                     30, 0, 0, 3, 5,   4, 2,   //
                     31, 0, 0, 3, 2,   1, 0,   //
                     0xFFFF};
    for (Block b : {Block::Graf_Pass_Ch, Block::Graf_Pass_N, Block::Graf_Gruz_Ch, Block::Graf_Gruz_N}) f[b] = {0xFFFF};
    f[Block::Plan_Form] = {0xFFFF};
    f.names = {"Первая", "Вто&рая", "Третья"};
    return f;
}

// The sheets measure and draw text, which needs the application object (offscreen in the tests).
inline void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "vorn_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) static QGuiApplication app(argc, argv);
}

class GraphTest : public ::testing::Test {
protected:
    GraphTest() : guard(boxes) { ensureGuiApplication(); }
    void load(const DataFixture& f)
    {
        w.data = f.build();
        sheets = std::make_unique<graphs::GraphSheets>(w);
        sheets->dir = dir.empty() ? std::string("/nonexistent-graph-dir") : dir;
    }
    // The executed-movement sheet drawn blank (no picture files).
    void createSheets()
    {
        sheets->createExecutedSheet();
    }
    platform::Rgb px(const QImage& i, int x, int y) const { return i.valid(x, y) ? i.pixel(x, y) : 0; }
    // Pixels of colour c in the rectangle x0..x1, y0..y1 inclusive.
    int count(const QImage& i, int x0, int y0, int x1, int y1, platform::Rgb c) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += px(i, x, y) == c;
        return n;
    }

    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    World w;
    std::unique_ptr<graphs::GraphSheets> sheets;
    std::string dir;
};

inline constexpr platform::Rgb kSilver = platform::rgb(192, 192, 192);
inline constexpr platform::Rgb kWhite = platform::rgb(255, 255, 255);
inline constexpr platform::Rgb kGrey = platform::rgb(128, 128, 128);
inline constexpr platform::Rgb kBlack = platform::rgb(0, 0, 0);
inline constexpr platform::Rgb kRed = platform::rgb(255, 0, 0);

}  // namespace vorn::test
