// The last net for an exception no handler took: a running simulation writes the snapshot of its last
// whole second to "save-err.sav" and is paused before the box, so the steps that run while the box
// is open do not meet the same fault again; a stopped one writes nothing.
#include "console/app_error.h"

#include "platform/errors.h"
#include "platform/message_box.h"
#include "simulation/sim_fixture.h"

#include "platform/atomic_file.h"
#include "simulation/snapshot.h"

#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace vorn {
namespace {

using test::SimTest;

class AppErrorTest : public SimTest {
protected:
    AppErrorTest()
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~AppErrorTest() override { std::filesystem::remove_all(dir); }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vorn_app_error_" + std::to_string(::getpid()));
    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard{boxes};
};

TEST_F(AppErrorTest, CaptionByWhetherTheSimulationRuns)
{
    struct Case { bool running; bool dataError; const char* caption; platform::BoxModality modality; };
    const Case cases[] = {
        {true, false, "Программная ошибка", platform::BoxModality::Task},
        {true, true, "Программная ошибка", platform::BoxModality::Task},
        {false, false, "Ошибка в data.dat", platform::BoxModality::Task},
        {false, true, "Ошибка!", platform::BoxModality::System},
    };
    const std::string crashFile = (dir / "save-err.sav").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        w = World{};
        w.snapshot.dir = dir.string();
        std::filesystem::remove(crashFile);
        boxes.shown.clear();
        // The last whole second is in memory; the state has moved on since.
        Sohr_Modeli(w, false);
        const std::vector<uint8_t> lastSecond = w.snapshot.Potok_Sohr;
        w.clock.Vrem_Sek = 33;
        if (c.running) startSimulation(w);
        if (c.dataError) AppError(w, DataError("Нет лампы № 9", "Ошибка!"));
        else AppError(w, std::runtime_error("сбой"));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].caption, c.caption);
        const std::string text = c.dataError ? "Нет лампы № 9" : "сбой";
        EXPECT_EQ(boxes.shown[0].text, c.running ? text + "\r\n\r\nДанные записаны в save-err.sav" : text);
        std::string written;
        EXPECT_EQ(platform::readWholeFile(crashFile, written), c.running);
        if (c.running) {
            EXPECT_EQ(written, std::string(lastSecond.begin(), lastSecond.end()));
        }
        EXPECT_EQ(boxes.shown[0].icon, platform::BoxIcon::Error);
        EXPECT_EQ(boxes.shown[0].modality, c.modality);
        EXPECT_FALSE(w.clock.Timer1);
        EXPECT_EQ(w.clock.Label_pause, c.running ? "Пауза" : "");
    }
}

TEST_F(AppErrorTest, AFaultingStepIsReportedOnceWhileItsBoxIsOpen)
{
    // Every step throws; the timer keeps calling while the box is open, as the event loop of a box does.
    w.scheduler.setRoutines({{"faulty", [](World&) { throw std::runtime_error("сбой шага"); }}});
    startSimulation(w);
    int calls = 0;
    bool open = false;
    boxes.whileOpen = [&](const platform::BoxRequest&) {
        if (open) return;  // a box inside the box: counted, not opened further
        open = true;
        for (int i = 1; i <= 10; ++i) {
            ++calls;
            try {
                callAt(now + 100);
            } catch (const std::exception& e) {
                AppError(w, e);
            }
        }
    };
    try {
        callAt(now + 100);
    } catch (const std::exception& e) {
        AppError(w, e);
    }
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"сбой шага\r\n\r\nДанные не удалось записать в save-err.sav"});
    EXPECT_FALSE(w.clock.Timer1);
}

}  // namespace
}  // namespace vorn
