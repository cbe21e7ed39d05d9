// The patrol enemies' templates, one look per world: "Walker<Look>",
// "Jumper<Look>" and "Idler<Look>" for the looks Spring, Winter, Desert,
// Graveyard and Factory, and each look's
// death pose "EnemyDeath<Look>" (falls over and fades). Each enemy is tagged
// "Enemies" on the "Enemies" layer, so touching one kills the character and
// the enemies' own probes (on "Default") never see each other.
//
// Frame: 1.6 x 1.6 units, feet 0.6 below the pivot. The walker rides a
// kinematic body (it walks on its platform, never falls); the jumper has a
// dynamic one (mass 2.5, a little drag so that a hop carries it about 1.5
// units); the idler has none.
#pragma once

namespace enemies {

inline constexpr const char* kEnemyLooks[5] = {"Spring", "Winter", "Desert", "Graveyard", "Factory"};

void RegisterEnemyTemplates();

}  // namespace enemies
