// What the level tests do to a running level, written once: step the
// character onto a point and back, place a copy of a template, read a
// label, wait until the character stands on the ground.
#pragma once

#include "engine/core.h"
#include "engine/render.h"
#include "support/LevelRun.h"

#include <stdexcept>
#include <string>

namespace testing_support {

// Steps the character onto a point for two frames (its triggers and
// contacts fire), then back to where it stood for `framesBack` frames.
inline void Touch(LevelRun& run, engine::Vec3 at, int framesBack = 2) {
    engine::Vec3 from = run.Player().position();
    run.Player().SetPosition(at);
    run.Frames(2);
    run.Player().SetPosition(from);
    run.Frames(framesBack);
}

inline void Touch(LevelRun& run, const std::string& objectName, int framesBack = 2) {
    engine::Object* o = run.Object(objectName);
    if (!o) throw std::runtime_error("Touch: no active object named \"" + objectName + "\"");
    Touch(run, o->position(), framesBack);
}

// A copy of a template at a point ({x, y} or {x, y, z}); an unknown template
// fails the test.
inline engine::Object& Place(LevelRun& run, const std::string& templ, engine::Vec3 at) {
    if (!engine::Templates::Has(templ)) throw std::runtime_error("Place: no template \"" + templ + "\"");
    engine::Object* o = run.scene().Instantiate(engine::Templates::Get(templ), at);
    if (!o) throw std::runtime_error("Place: \"" + templ + "\" made nothing");
    return *o;
}

// The label on the active object of that name; a missing one fails the test.
inline engine::TextLabel& Label(LevelRun& run, const std::string& objectName) {
    engine::Object* o = run.Object(objectName);
    engine::TextLabel* label = o ? o->GetComponent<engine::TextLabel>() : nullptr;
    if (!label) throw std::runtime_error("Label: no label on an active object named \"" + objectName + "\"");
    return *label;
}

// Runs frames until the character stands on the ground (at most `limit`);
// returns the frames run.
inline int UntilGrounded(LevelRun& run, int limit = 120) {
    return run.FramesUntil([&] { return run.Motor().grounded; }, limit);
}

}  // namespace testing_support
