// Templates of the level's own pieces: the exit door "Exit", the four
// firework effects "Fireworks1" ... "Fireworks4" (red, blue, green, yellow;
// each climbs 6.5 to 9 world units in 0.8 s, then bursts about 6 units wide
// for 0.6 s) and the star burst
// of the level-complete panel "StarBurst" (a UI effect, made a child of a
// star; its sparks fly out for 0.8 s of real time). Whoever creates an
// effect removes it after 5 s.
#pragma once

namespace level {

inline constexpr const char* kExitTemplate = "Exit";
inline constexpr const char* kStarBurstTemplate = "StarBurst";
inline constexpr const char* kFireworkTemplates[4] = {"Fireworks1", "Fireworks2", "Fireworks3", "Fireworks4"};

// Registers the templates above; safe to call again.
void RegisterLevelTemplates();

}  // namespace level
