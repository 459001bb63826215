#pragma once
// The fixed numbers of the built-in line (line code 1 in the data): the stations, sections, lamps,
// throat positions and switch-group slots that its own rules address directly instead of reading
// them from the data — where trains are formed, where they leave the line, what the simulated duty
// officers watch and set, and the passing loop of station 13. The load checks make sure the data
// holds each of them.
#include <cstdint>

namespace vorn::builtin {

// Stations.
inline constexpr int kNizhnevartovsk = 1;  // Нижневартовск-I: the stub end of the main line, two parks
inline constexpr int kUltYagun = 7;        // Ульт-Ягун: the junction of the branch
inline constexpr int kSurgut = 12;         // Сургут: the other end of the main line
inline constexpr int kInguyagun = 13;      // Ингуягун: the branch's passing loop
inline constexpr int kBeyondSurgut = 19;   // the station code of the places beyond Сургут

// The throat records by position, as the duty officers' rules address them: the station, the
// direction and the haul (0 for none) each position stands for: 0 station 1 towards station 2;
// 1..3 station 7 towards 6, the branch and 8; 4 and 5 station 12; 6 and 7 station 1 on its dead-end
// side; 8, 9 station 3; 10, 11 station 5.
struct ThroatPosition {
    uint16_t station, direction, haul;
};
inline constexpr ThroatPosition kThroats[12] = {{1, 1, 1},  {7, 0, 6},  {7, 0, 12}, {7, 1, 7},
                                                {12, 0, 11}, {12, 1, 0}, {1, 0, 0},  {1, 0, 0},
                                                {3, 0, 2},  {3, 1, 3},  {5, 0, 4},  {5, 1, 5}};
inline constexpr int kUltYagunBranchThroat = 2;  // station 7 towards the branch: its task sends a train
                                                 // formed at 13 to track 2
inline constexpr int kSurgutPutOut = 5;       // Сургут's put-out of the trains standing on kSurgutTrackI
inline constexpr int kSecondParkPutOut = 6;   // Нижневартовск-I's put-out from the second park's stub
inline constexpr int kFirstParkPutOut = 7;    // Нижневартовск-I's put-out from the first park's stub

// Нижневартовск-I. A formed train's start coordinate counts from kStubCoordinate.
inline constexpr int kFirstParkStub = 15;     // a formed train of the first park starts here; an exit
inline constexpr int kFirstParkBeyond = 16;   // free before the first park's put-out
inline constexpr int kSecondParkStub = 19;    // a formed train of the second park starts here; an exit
inline constexpr int kSecondParkBeyond = 14;  // free before the second park's put-out
inline constexpr int kStubEnd = 1;            // the start coordinate counts its length
inline constexpr int kSecondParkThroat = 11;  // a second-park start counts its length too
inline constexpr int kStubCoordinate = 9131000;

// Сургут. A formed train's start coordinate counts back from kSurgutCoordinate.
inline constexpr int kSurgutTrackI = 311;    // I-й путь beyond the station: trains formed at 12 start here
inline constexpr int kSurgutApproach = 312;  // in front of the entry signal: trains from beyond arrive here
inline constexpr int kSurgutThroat = 310;    // between the station and the two tracks beyond it
inline constexpr int kSurgutBeforeThroat = 303;
inline constexpr int kSurgutExit = 313;              // an exit of direction 1
inline constexpr int kSurgutExitViaFarThroat = 314;  // the other, reached from tracks 101, 103 and 104
inline constexpr int kSurgutCoordinate = 6988000;
inline constexpr int kSurgutApproachKmh = 55;  // a train arriving from beyond, while kSurgutTrackI is free

// Ульт-Ягун and the branch. Its exits in direction 0 lead onto the main line's haul and the branch.
inline constexpr int kUltYagunMainHaul = 6;  // the main line's haul from Ульт-Ягун in direction 0
inline constexpr int kBranchHaul = 12;       // the branch from Ульт-Ягун to the loop
inline constexpr int kUltYagunMainExitSignal = 307, kUltYagunMainExitSection = 194;
inline constexpr int kUltYagunBranchExitSignal = 311, kUltYagunBranchExitSection = 195;
inline constexpr int kBranchFirstBlock = 350;      // the branch's block section next to Ульт-Ягун
inline constexpr int kBranchFirstBlockLamp = 464;  // and its lamp

// Ингуягун's passing loop. A formed train's start coordinate counts from kLoopCoordinate.
inline constexpr int kLoopTrack2 = 321;
inline constexpr int kLoopTrack1 = 322;                 // also an exit of direction 0
inline constexpr int kLoopThroat[3] = {323, 324, 325};  // the loop's throat sections
inline constexpr int kLoopSwitch = 24;                  // the switch between the two tracks, on 323
inline constexpr int kLoopSwitchSection = kLoopThroat[0];
inline constexpr int kLoopExitSignal = 609;             // from track 2 over switch 24 reversed
inline constexpr int kLoopCoordinate = 7825300;
inline constexpr int kLoopTrack1Kmh = 65;               // a train formed on track 1 starts at this speed

// The put-outs' signals, off before a put-out is armed.
inline constexpr int kSurgutPutOutSignal = 611;
inline constexpr int kFirstParkPutOutSignal = 607;
inline constexpr int kSecondParkPutOutSignal = 605;

// The end of a stand at a terminus: the switch-group slots set and the route lamp lit green.
inline constexpr int kSurgutThroatSlot = 5, kSurgutTrackSlot = 6, kSurgutExitSlot = 7;
inline constexpr int kSurgutFarThroatLamp = 610, kSurgutExitLamp = 612;
inline constexpr int kFirstParkSlot = 8, kFirstParkExitSlot = 9, kSecondParkSlot = 10;
inline constexpr int kFirstParkLamp = 608, kSecondParkLamp = 606;

}  // namespace vorn::builtin
