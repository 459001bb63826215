#pragma once
// What the train side keeps beside the train records of `Model::Poezd`: the speed-graph column and
// whether a movement step ended early.
#include <cstdint>

namespace vorn {

struct TrainSide {
    // `X_Graf_Skor`: the speed graph's present column, one pixel per simulated second.
    int32_t X_Graf_Skor = 0;
    // Set when a movement step ended early (a train message), cleared at each step's start.
    bool movementInterrupted = false;
};

}  // namespace vorn
