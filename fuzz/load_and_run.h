#pragma once
// One input of the load fuzzer: a data file's text is loaded as the program loads "Data.dat"; a file
// that loads is composed in every view and run headless for some thousands of model steps under a
// random trainee's console keys, with trains placed on the hauls. The answer names what went wrong,
// empty when the input kept the rules:
// - a file that does not load shows exactly one fatal message and sets the data-error flag;
// - a file that loads never shows, while running, a message a load check could have given, and
//   shows no data message twice (the train messages that report a train's own state excepted).
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace vorn::fuzz {

struct Outcome {
    bool loaded = false;
    int steps = 0;          // model steps run
    int boxes = 0;          // boxes shown while running
    std::string violation;  // empty: the rules held
};

Outcome loadAndRun(std::string_view dataText, int steps = 3000);

// The run's random numbers, the program's own included, from one generator seeded by the input, so
// that the same input runs the same; the program's source is put back at the end.
class InputRandom {
public:
    explicit InputRandom(std::string_view input);
    ~InputRandom();
    InputRandom(const InputRandom&) = delete;
    InputRandom& operator=(const InputRandom&) = delete;
    std::mt19937_64 engine;
};

}  // namespace vorn::fuzz
