#pragma once
// The duty officers of the built-in line act by themselves: they put trains standing at the two
// terminals out onto a track (or ask to receive an arriving one) by giving themselves a throat task,
// report arrivals, departures and passings, report a train ready to depart and send it on the
// trainee's yes, and take trains off the main tracks at the ends of their runs.
namespace vorn {

struct World;

// `Avtom_DSP`: once per model step on the built-in line, after the throat tasks.
void Avtom_DSP(World& w);

// Conventional wagons of 14 m in a train of `lengthDm` decimetres, rounded half to even.
int conventionalWagons(int lengthDm);

}  // namespace vorn
