#pragma once
// Where the traffic of a simulated day comes from: the formation plan of the data file scanned every
// ten minutes for the trains due within twelve hours, the return working of a passenger train that
// left the line, and the unscheduled freight trains of the built-in line. All of them wait in an
// approach queue first. Also the runs-on-date test of the plan's passenger trains.
#include <cstdint>
#include <string>

namespace vorn {

struct World;
struct DataFile;
struct Model;

// `Obrab_Plan_Form`, in every model step; acts at tenth 1 of second 0 of every tenth minute: the jam
// check of the queues, then the plan's trains due within the next twelve hours are queued.
void Obrab_Plan_Form(World& w);

// `Kursir_V_Den`: whether the plan record at word position `record` runs on date `ddmm`. A data error
// of the record's dates pauses the simulation, is shown and answers no.
bool Kursir_V_Den(World& w, uint32_t record, int ddmm);

// `Oborot_Pass`: the return working of passenger train `nom`, which has just left the line, is queued
// as its plan's turnover record says.
void Oborot_Pass(World& w, int nom);

// `Avtom_Formir`, in every model step; acts at tenth 0 on the built-in line while automatic formation
// is on: the four streams of unscheduled freight trains are drawn.
void Avtom_Formir(World& w);

// The jam message for the queue's station: "Затор на подходе к ст.(р-зд.) " and its name.
std::string jamText(World& w, int stanz);

// The load check of the running dates of the plan's passenger trains: a date error that `Kursir_V_Den`
// would meet on some date (one of the two range dates missing, a range with listed dates, a
// periodicity above 4) is shown as it would show it, sets the flag and gives false.
bool checkPlanRunningDates(const DataFile& d, uint8_t& Flag_Oshibki_Dannyh);

// The load check on the built-in line: the queues the unscheduled streams feed (1, 3 and 5) exist.
// A failure shows "Неверный формат блока данных Data_Podhod_Form в data.dat", sets the flag and gives
// false.
bool checkTrafficQueues(const DataFile& d, const Model& m, uint8_t& Flag_Oshibki_Dannyh);

}  // namespace vorn
