#pragma once
// The train record's invariants as a check that tests and the behaviour runs apply, and the train
// messages. The train side's state beside the records is `TrainSide` (`simulation/train_side.h`).
#include "simulation/train_side.h"

#include <cstdint>
#include <string>

namespace vorn {

struct World;
struct TRec_Poezd;

// Every train number the system forms is free and positive; trains are identified by their record's
// address, which stays the same from formation until the record is freed.
// The record's invariants for a train on the line (or waiting); empty when they hold, else what fails.
std::string invariantViolation(World& w, const TRec_Poezd& p);

// A train message: the running simulation is paused, then the standard error dialog shows the text.
void trainMessage(World& w, const std::string& text);
// "Ошибка при вычислении следующей секции (поезд №N, секция - XXXXh)".
void reportNextSectionError(World& w, const TRec_Poezd& p);

}  // namespace vorn
