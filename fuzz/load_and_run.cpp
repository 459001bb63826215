#include "load_and_run.h"

#include "console/console_keys.h"
#include "console/startup.h"
#include "diagram/compose.h"
#include "diagram/console_bitmap.h"
#include "diagram/scheme_ops.h"
#include "fixtures/hand_set_train.h"
#include "line_model/data_blocks.h"
#include "line_model/topology.h"
#include "console/console_state.h"
#include "platform/message_box.h"
#include "platform/ticks.h"
#include "simulation/clock.h"
#include "simulation/step_scheduler.h"
#include "simulation/trains/train_record.h"

#include <map>
#include <memory>
#include <optional>
#include <random>

namespace vorn::fuzz {
namespace {

// Texts that only a data file no load check refused could bring up while running: every text the
// step and the paintings show about a number or a walk of the data.
constexpr const char* kLoadCatchable[] = {
    // The block views, the lists and the topology.
    "Неверный формат блока данных", "Обращение за пределы данных", "Индекс списка", "Нет лампы №",
    "вне списка ламп", "Неверный номер станции", "В data.dat", "В блоке ", "длина равна нулю",
    "есть длина набок", "не относится к стрелке",
    // The route commands, the timetable and plan walks and their dates, the names and codes.
    "Невозможно вычислить конец маршрута", "Неверное положение группы стрелкок", "не найден конец блока", "Ошибка в блоке [Data_Plan_Form]",
    "неверный код", "Неверный формат файла",
    // What the duty officers of the built-in line address by number.
    "Data_Gorl_Stanz:", "Data_Graph_Peregon:", "Data_Graph_Fragm:", "Data_Sl_Sekz:", "Data_Put:", "Gorl_Put:",
    "Нет выходного маршрута",
};
// The train side's messages about a train's own state, shown again whenever the state is met again.
constexpr const char* kTrainState[] = {
    "Выезд за пределы тупика поездом", "Неверная длина поезда", "Превышение скорости",
    "Ошибка при вычислении следующей секции", "Несоответствие километража", "Затор на подходе",
};
// The captions of the system's own error boxes; the simulated people speak under other captions.
bool errorCaption(const std::string& c)
{
    // Whole captions are compared, so a box whose caption differs by one character is left out of
    // the final scan.
    return c == "Ошибка!" || c == "Ошибка" || c == "Ошибка данных" || c == "Программная ошибка!" ||
           c == "Программная ошибка" || c == "Error";
}
bool contains(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

// The demo line's console bitmap and the sprite sheet, read once.
struct Images {
    platform::IndexedImage zagr, sprites;
    Images()
    {
        Diagram g;
        loadBuiltInImages(g);
        sprites = g.sprites;
        // If the bitmap cannot be read, a new 1024 x 537 image stands in and the run goes on.
        if (!readConsoleBitmap(std::string(VORN_SOURCE_DIR) + "/data/Vorn.bmp", zagr)) zagr = platform::IndexedImage(1024, 537);
    }
};
const Images& images()
{
    // Built on the first call, which loadAndRun makes inside its second try block, so an exception
    // here is reported as a violation.
    static const Images i;
    return i;
}

// A few trains on the first block sections of the hauls, as a formation would put them there.
void placeTrains(World& w, std::mt19937_64& rng)
{
    const BlockView b(w.data, Block::Graph_Peregon);
    int n = 0;
    for (uint32_t r : b.recordsToEnd(12)) {
        ++n;
        const int first = b.at(r + 11);
        if (first == 0 || w.model.Poezd.Count() >= 4 || rng() % 2) continue;
        const int napr = int(rng() % 2);
        const int last = first + b.at(r + 10) - b.at(r + 9);
        const int s = napr == 1 ? first : last;
        if (s <= 0 || s >= w.model.Kol_Sekz || w.model.Sekzii.GetItem(s).sost != 0) continue;
        // A haul's end section has no signal in the direction a train placed on it runs, into the
        // haul; a train placed 10 m short of a closed signal (a haul record naming station tracks)
        // would run past it, which no formation does.
        if (Lamp_Svetofor(w, s, napr) != 0) continue;
        if (w.model.Pereg.has(n)) w.model.Pereg.GetItem(n).napr = static_cast<uint8_t>(napr);
        const int kind = rng() % 3 == 0 ? 2 : 1;
        const int number = (kind == 2 ? 100 : 2000) + 2 * n + napr;
        const int phase = int(rng() % 10);
        test::addHandSetTrain(w.model.Poezd, {.kind = kind,
                                              .direction = napr,
                                              .number = number,
                                              .section = s,
                                              .headDistance = 100,
                                              .nedoezd = 0,
                                              .phase = phase});
        TRec_Sekzii& z = w.model.Sekzii.GetItem(s);
        z.sost = 1;
        z.zanyata = 1;
        z.napr = static_cast<uint8_t>(napr);
    }
}

}  // namespace

InputRandom::InputRandom(std::string_view input) : engine(std::hash<std::string_view>{}(input))
{
    platform::setRandomSource([this](int n) { return n > 0 ? int(engine() % uint64_t(n)) : 0; });
}
InputRandom::~InputRandom() { platform::setRandomSource(nullptr); }

Outcome loadAndRun(std::string_view text, int steps)
{
    Outcome out;
    platform::RecordingMessageBoxes rec;
    platform::ScopedMessageBoxes guard(rec);
    InputRandom random(text);
    std::mt19937_64& rng = random.engine;

    auto w = std::make_unique<ConsoleState>();
    try {
        w->Sohr_Vkl = 1;
        out.loaded = readDataText(text, w->data, w->Flag_Oshibki_Dannyh) && buildLoadedLine(*w);
    } catch (const std::exception& e) {
        out.violation = std::string("exception at load: ") + e.what();
        return out;
    }
    if (!out.loaded) {
        if (rec.shown.size() != 1 || w->Flag_Oshibki_Dannyh != 1)
            out.violation = "a refused file showed " + std::to_string(rec.shown.size()) + " messages";
        return out;
    }
    if (!rec.shown.empty()) {
        out.violation = "a file that loads showed: " + rec.shown[0].text;
        return out;
    }

    try {
        // Every view composed, as the settings window lays the scheme out.
        const Images& im = images();
        const int S = graphVidCount(w->data);
        for (int v = 1; v <= S; ++v) {
            const ViewSize z = graphVidSize(w->data, v);
            platform::IndexedImage scheme(z.width, z.height - 1, 16);
            SchemeCanvas canvas{scheme, im.zagr, im.sprites, w->diagram.Koord_Lamp};
            composeScheme(w->data, v, v % 2 == 0, canvas);
        }
        if (!rec.shown.empty()) {
            out.violation = "composition showed: " + rec.shown[0].text;
            return out;
        }

        ConsoleState& wr = *w;
        startSimulation(wr);
        wr.clock.Vrem_Chas = int(rng() % 24);
        wr.clock.Vrem_Min = int(rng() % 6) * 10 + 9;
        wr.clock.Vrem_Sek = 50;
        placeTrains(wr, rng);
        for (int i = 0; i < steps; ++i) {
            if (rng() % 20 == 0) {
                int place = int(rng() % 34) + 1;
                if (place == 4 || place == 9) place = 17;
                pressButton(wr, place, false);
                releaseMouseButton(wr);
            }
            if (!wr.clock.Timer1 && rng() % 50 == 0) ActionPExecute(wr);  // the trainee resumes after a box
            modelStep(wr);
            ++out.steps;
        }
    } catch (const std::exception& e) {
        out.violation = std::string("exception while running: ") + e.what();
        return out;
    }

    std::map<std::string, int> seen;
    out.boxes = int(rec.shown.size());
    for (const auto& b : rec.shown) {
        if (!errorCaption(b.caption)) continue;
        for (const char* p : kLoadCatchable)
            if (contains(b.text, p)) {
                out.violation = "a message a load check could have given: " + b.text;
                return out;
            }
        bool trainState = false;
        for (const char* p : kTrainState) trainState = trainState || contains(b.text, p);
        if (!trainState && ++seen[b.text] > 1) {
            out.violation = "a data message shown twice: " + b.text;
            return out;
        }
    }
    return out;
}

}  // namespace vorn::fuzz
