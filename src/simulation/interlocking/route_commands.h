#pragma once
// The pending route commands and the set routes: `Obrab_Komand` waits for a route's switches to lie
// and its sections to be clear, counts a short delay, locks the sections and opens the signal, and
// carries out cancels and releases; `Razmik_Marsh` closes a set route's signal once the train has
// entered it, drops the route when none of its sections is locked any more, and closes the signals
// of the signal-closing block whose section is occupied. A section ahead of a movement inside a set
// shunting route stays the route's until the movement has passed it.

namespace vorn {

struct World;

// Once per model step.
void Obrab_Komand(World& w);
// Once per model step.
void Razmik_Marsh(World& w);
// Once per model step, before the switch throws: a free section ahead of a movement inside a set
// shunting route (one occupied when the route was set, which its occupant has left since) is locked
// again for that route.
void protectRoutesAhead(World& w);

}  // namespace vorn
