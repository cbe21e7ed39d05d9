// The core module's public header, the one file of it that other modules and the game include.
// Scenes, objects and components, their fields and templates, timed routines, tweens and the frame
// loop.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/FieldsIO.h"
#include "engine/core/Game.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Template.h"
#include "engine/core/Tween.h"
