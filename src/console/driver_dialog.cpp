/*
 * Lists the trains near a station and carries out an order that moves a train's technical stop to
 * a later station. buildDriverLists must run first: it fills the dialog state with train
 * identities, from which giveDriverOrder finds the selected train. That train passes the checks of
 * orderAllowed, the dialogue is played, and the train is looked up again before the order is
 * written into it.
 */
#include "console/driver_dialog.h"

#include "line_model/texts.h"
#include "simulation/world.h"
#include "platform/message_box.h"
#include "simulation/messages.h"
#include "simulation/trains/movement.h"
#include "simulation/trains/timetable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vorn {
namespace {

// The dispatcher's own line on the radio.
void dispatcherSays(const std::string& text)
{
    platform::BoxRequest b;
    b.text = text;
    b.caption = "Рация";
    b.icon = platform::BoxIcon::Warning;
    b.buttons = platform::BoxButtons::Ok;
    b.modality = platform::BoxModality::System;
    platform::messageBoxes().show(b);
}

// Returns false so that a check can show its box and fail in one statement.
bool refuse(const std::string& text)
{
    platform::showErrorBox(text, "Ошибка!");
    return false;
}

std::string name1(const World& w, int s) { return Imya_Stanz(w.data, s, 1); }

// The checks of an order for train p, in their order; false after the first failure's box.
bool orderAllowed(World& w, const TRec_Poezd& p, int station, int toStation)
{
    const std::string n = std::to_string(p.nom);
    if (p.vid_dvij != 2) return refuse("У грузовых поездов и локомотивов резервом\rнет промежуточных тех. стоянок.");
    if (p.nom > 900) return refuse("У пригородных поездов нет\rпромежуточных тех. стоянок.");
    // A stop already moved to this very station passes, so it can be moved on again from here.
    if (p.stanz_perenos != 0 && p.stanz_perenos != station) return refuse("Приказ на отмену тех. стоянки уже дан.");
    const TRec_Stanzii& st = w.model.Stanz.GetItem(station);
    // Stop points are scaled by 10 to the unit of koord, in 64 bits so the product cannot
    // overflow. With ost_lok0 = 1200 a train of direction 0 is refused from koord 12001 on; at
    // 12000 it may still get the order. Direction 1 runs towards smaller values, so its test is
    // reversed.
    if ((p.napr == 0 && int64_t(st.ost_lok0) * 10 < p.koord) || (p.napr == 1 && p.koord < int64_t(st.ost_lok1) * 10))
        return refuse(n + "-й уже проследовал стоянку по " + name1(w, station));
    if (p.tr_st == 0 && Vrem_Stoyanki(w, station, p.vid_dvij, p.nom, 0, &p) == 0 && p.stanz_perenos != station)
        return refuse("У " + n + "-го нет тех. стоянки по " + name1(w, station) + "\rили поезд опаздывает");
    if (toStation == 0) return refuse("Необходимо выбрать станцию.");
    // The stations ahead, up to the chosen one.
    std::vector<int> between;
    int s = station;
    // Code 255 ends the walk as the end of the route; the bound of 256 steps ends it should the
    // stations repeat.
    for (int guard = 0; guard < 256; ++guard) {
        s = Vich_Sled_Stanz(w, p, s);
        if (s == 255 || s == toStation) break;
        between.push_back(s);
    }
    // Covers both the end of the route and an exhausted bound. The walk starts beyond `station`,
    // so the present station is not accepted merely for being the start.
    if (s != toStation) return refuse("Указанной станции нет по ходу движения поезда");
    // Stops strictly between the two stations forbid the move; one at the chosen station does not.
    for (int b : between)
        if (Vrem_Stoyanki(w, b, p.vid_dvij, p.nom, 0, &p) > 0)
            return refuse("Неверно выбрана станция для переноса тех. стоянки,\rт.к. есть графиковая стоянка по " + name1(w, b));
    return true;
}

}  // namespace

void buildDriverLists(World& w, DriverDialogState& s)
{
    w.port().closeTaskDialog();
    s.trains.clear();
    s.numbers.clear();
    s.shunting.clear();
    s.station = 0;
    s.selected = -1;
    // An unknown station leaves the lists empty, and with them OK disabled.
    if (w.model.Stanz.has(s.Tag)) {
        const TRec_Stanzii& st = w.model.Stanz.GetItem(s.Tag);
        // With stop points 1000 and 1100 the middle is 10500 in the unit of koord. A train exactly
        // 50000 away is already left out.
        const int64_t middle = (int64_t(st.ost_lok0) + st.ost_lok1) * 10 / 2;
        std::vector<const TRec_Poezd*> near;
        for (int i = 0; i < w.model.Poezd.Count(); ++i) {
            const TRec_Poezd& p = w.model.Poezd.GetItem(i);
            if (p.vid_dvij == 0 || std::llabs(p.koord - middle) >= 50000) continue;
            if (p.vid_dvij == 3)
                s.shunting.push_back(p.ident);
            else
                near.push_back(&p);
        }
        // Stable, so trains with equal numbers keep the order of the model.
        std::stable_sort(near.begin(), near.end(), [](const TRec_Poezd* a, const TRec_Poezd* b) { return a->nom < b->nom; });
        for (const TRec_Poezd* p : near) {
            s.trains.push_back(p->ident);
            s.numbers.push_back(p->nom);
        }
    }
    if (!s.trains.empty()) s.selected = 0;
    s.trainChoice = !s.trains.empty();
    s.shuntingChoice = !s.shunting.empty();
    // If just one kind of train is present the choice moves to it; with both or neither the
    // earlier choice stays.
    if (s.trainChoice && !s.shuntingChoice) s.trainChecked = true;
    if (s.shuntingChoice && !s.trainChoice) s.trainChecked = false;
    s.okEnabled = (s.trainChoice && s.trainChecked) || (s.shuntingChoice && !s.trainChecked);
}

std::string driverOrderText(World& w, int nom, int orderNumber, int station, int toStation)
{
    char min[8];
    std::snprintf(min, sizeof min, "%02d", w.clock.Vrem_Min);
    return "Время " + std::to_string(w.clock.Vrem_Chas) + " час. " + min + " мин. Машинисту поезда №" +
           std::to_string(nom) + ", приказ №" + std::to_string(orderNumber) + ". Технологическая стоянка по " +
           Imya_Stanz(w.data, station, 1) + " отменяется." + " Переносится на " + Imya_Stanz(w.data, toStation, 2) +
           ". ДНЦ ___________.";
}

void giveDriverOrder(World& w, const DriverDialogState& s)
{
    if (!s.trainChecked || s.selected < 0 || size_t(s.selected) >= s.trains.size()) return;
    const uint32_t ident = s.trains[size_t(s.selected)];
    const TRec_Poezd* p = w.model.Poezd.findIdent(ident);
    // A train that left the line since the lists were built is no longer there to be told.
    if (p == nullptr || !orderAllowed(w, *p, s.Tag, s.station)) return;
    // The number is copied while p is still good: the boxes below let the model run, after which p
    // may point to a train that is gone.
    const std::string n = std::to_string(p->nom);
    dispatcherSays("Машинист поезда №" + n + "!");
    Soobshenie(w, "Слушаю машинист " + n + "-го.", 200, 0, 1);
    // Counted after the checks, so a refused order uses up no number. The cast makes 255 wrap to
    // 0.
    w.Nom_Prikaz = uint8_t(w.Nom_Prikaz + 1);
    const std::string T = driverOrderText(w, std::stoi(n), w.Nom_Prikaz, s.Tag, s.station);
    dispatcherSays("Запишите приказ. " + T);
    Soobshenie(w, "Понятно. " + T, 200, 0, 1);
    dispatcherSays("Верно. Выполняйте.");
    // The model ran under the five boxes: the train is found again by its identity.
    if (TRec_Poezd* q = w.model.Poezd.findIdent(ident)) {
        // From now on orderAllowed refuses this train an order at stations other than the new one.
        q->stanz_perenos = uint8_t(s.station);
        q->tr_st = 0;
        q->do_ost = 0;
    }
}

}  // namespace vorn
