#pragma once
// The shipped demo line loaded into a fresh world, with recorded boxes and scripted random draws:
// the duty officers address the built-in line's sections, lamps and throats by number, so their
// behaviour is checked on the line that carries those numbers.
#include "diagram/indication.h"
#include "line_model/data_file.h"
#include "line_model/texts.h"
#include "line_model/topology.h"
#include "line_model/model_build.h"
#include "console/console_state.h"
#include "platform/message_box.h"
#include "platform/ticks.h"
#include "simulation/trains/train_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::test {

class DemoWorld {
public:
    DemoWorld() : guard(boxes)
    {
        static const DataFile demo = [] {
            DataFile d;
            uint8_t flag = 0;
            readDataFile(std::string(VORN_SOURCE_DIR) + "/data/Data.dat", d, flag);
            return d;
        }();
        w.data = demo;
        uint8_t flag = 0;
        EXPECT_TRUE(buildModel(w.data, w.model, flag));
        w.diagram.Koord_Lamp.assign(static_cast<size_t>(w.model.Kol_Lamp), {});
        w.clock.Timer1 = true;
        w.clock.Vrem_Chas = 10;
    }

    TRec_Sekzii& sekz(int s) { return w.model.Sekzii.GetItem(s); }
    int lamp(int n) { return w.model.Lamp.GetItem(n).sost; }
    void setLamp(int n, int state) { w.model.Lamp.GetItem(n).sost = uint8_t(state); }
    TRec_Zadan_DSP& zadan(int i) { return w.model.Zadan_DSP.GetItem(i); }
    void occupy(int s, int napr, bool shunting = false)
    {
        sekz(s).sost = 1;
        sekz(s).zanyata = 1;
        sekz(s).napr = uint8_t(napr);
        sekz(s).manevr = shunting ? 1 : 0;
    }
    // A standing train whose head and tail are on section `head`.
    TRec_Poezd& train(int nom, int napr, int head, int nazn, int vid = 1)
    {
        TRec_Poezd& p = w.model.Poezd.add();
        p.vid_dvij = uint8_t(vid);
        p.napr = uint8_t(napr);
        p.nom = uint16_t(nom);
        p.stanz_nazn = uint8_t(nazn);
        p.sekz_gol = p.sekz_hv = uint16_t(head);
        p.dlina_sost = 7000;
        p.ves = 30;
        p.faza = 0;
        occupy(head, napr, vid == 3);
        return p;
    }
    // What was said since the last call, as "caption: text".
    std::vector<std::string> said()
    {
        std::vector<std::string> r;
        for (const auto& b : boxes.shown) r.push_back(b.caption + ": " + b.text);
        boxes.shown.clear();
        return r;
    }

    platform::RecordingMessageBoxes boxes;
    platform::ScopedMessageBoxes guard;
    ScriptedDraws draws;
    ConsoleState w;
};

}  // namespace vorn::test
