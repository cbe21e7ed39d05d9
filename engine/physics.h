// The physics module's public header, the one file of it that other modules and the game include.
// Rigid bodies, colliders, queries and contacts, physics layers and the character motor.
#pragma once

#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Physics.h"
