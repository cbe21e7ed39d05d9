// The engine's parts take their turn after every behaviour, whatever order
// they were added in: a state machine and a sound source after every
// behaviour's frame update, a follow camera after every behaviour's
// after-frame update. Each case is built in four arrangements (the part's
// object made first or last, or both on one object, the part's component
// added first or last) and must give the same trace in all of them.
#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::Object;
using testing_support::TestGame;

namespace {

// A behaviour that runs the test's hooks and writes what they saw.
class Probe : public engine::Behaviour {
public:
    const char* TypeName() const override { return "Probe"; }
    void Update() override {
        ++frame;
        if (onUpdate) onUpdate(frame);
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(frame);
    }
    std::function<void(int frame)> onUpdate, onLateUpdate;
    int frame = 0;
};

enum class Arrangement { PartObjectFirst, PartObjectLast, PartComponentFirst, PartComponentLast };

const char* Name(Arrangement a) {
    switch (a) {
        case Arrangement::PartObjectFirst: return "PartObjectFirst";
        case Arrangement::PartObjectLast: return "PartObjectLast";
        case Arrangement::PartComponentFirst: return "PartComponentFirst";
        case Arrangement::PartComponentLast: return "PartComponentLast";
    }
    return "";
}

// Where the part and the probe go.
struct Layout {
    Object* part;
    Object* probe;
    bool partFirst;  // on one object: which component is added first
};

Layout Arrange(engine::Scene& s, Arrangement a) {
    switch (a) {
        case Arrangement::PartObjectFirst: {
            Object& part = s.CreateObject("Part");
            return {&part, &s.CreateObject("Probe"), true};
        }
        case Arrangement::PartObjectLast: {
            Object& probe = s.CreateObject("Probe");
            return {&s.CreateObject("Part"), &probe, false};
        }
        case Arrangement::PartComponentFirst: {
            Object& both = s.CreateObject("Both");
            return {&both, &both, true};
        }
        case Arrangement::PartComponentLast: {
            Object& both = s.CreateObject("Both");
            return {&both, &both, false};
        }
    }
    return {};
}

// One engine part: it is added to `part`, the probe's hooks act on it, and
// the trace is what the probe saw, frame by frame.
struct PartCase {
    const char* name;
    int frames;
    // Adds the part (and anything it needs) and the probe, and sets the probe's hooks.
    std::function<void(engine::Scene&, Object& part, Object& probe, std::vector<std::string>& trace, bool partFirst)>
        build;
    std::vector<std::string> expected;
};

std::shared_ptr<engine::AnimatorController> GoMachine() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddBool("Go");
    c->AddState("Idle");
    c->AddState("Run");
    c->AddTransition("Idle", "Run").WhenBool("Go", true);
    return c;
}

// Adds the part and the probe to their objects in the arrangement's order.
template <class AddPart>
Probe& AddInOrder(Object& part, Object& probeObject, bool partFirst, AddPart addPart) {
    if (partFirst) addPart(part);
    Probe& probe = probeObject.AddComponent<Probe>();
    if (!partFirst) addPart(part);
    return probe;
}

const PartCase kCases[] = {
    {"Animator",
     1,
     [](engine::Scene&, Object& part, Object& probe, std::vector<std::string>& trace, bool first) {
         engine::Animator* animator = nullptr;
         Probe& p = AddInOrder(part, probe, first,
                               [&](Object& o) { animator = &o.AddComponent<engine::Animator>(GoMachine()); });
         p.onUpdate = [&trace, animator](int f) {
             trace.push_back(std::to_string(f) + " update: " + animator->CurrentStateName());
             animator->SetBool("Go", true);
         };
         p.onLateUpdate = [&trace, animator](int f) {
             trace.push_back(std::to_string(f) + " late: " + animator->CurrentStateName());
         };
     },
     {"1 update: Idle", "1 late: Run"}},
    {"AudioSource",
     2,
     [](engine::Scene&, Object& part, Object& probe, std::vector<std::string>& trace, bool first) {
         engine::AudioSource* source = nullptr;
         Probe& p = AddInOrder(part, probe, first, [&](Object& o) {
             source = &o.AddComponent<engine::AudioSource>();
             source->clipLength = 1.5f / 60;  // ends in the second frame's sound update
             source->Play();
         });
         auto seen = [&trace, source](int f, const char* when) {
             trace.push_back(std::to_string(f) + " " + when + ": " + (source->isPlaying() ? "playing" : "stopped"));
         };
         p.onUpdate = [seen](int f) { seen(f, "update"); };
         p.onLateUpdate = [seen](int f) { seen(f, "late"); };
     },
     {"1 update: playing", "1 late: playing", "2 update: playing", "2 late: stopped"}},
    {"FollowCamera",
     2,
     [](engine::Scene& s, Object& part, Object& probe, std::vector<std::string>& trace, bool first) {
         Object& target = s.CreateObject("Target");
         engine::FollowCamera* rig = nullptr;
         Probe& p = AddInOrder(part, probe, first, [&](Object& o) {
             rig = &o.AddComponent<engine::FollowCamera>();
             rig->follow = &target;
             rig->damping = {0, 0};
             rig->offset = {0, 0};
         });
         // A game's controller moves what the rig follows after the frame's updates.
         p.onLateUpdate = [&trace, rig, &target](int f) {
             target.SetPosition({static_cast<float>(f), 0, 0});
             trace.push_back(std::to_string(f) + " late: rig at " +
                             std::to_string(static_cast<int>(rig->object().position().x)));
         };
     },
     {"1 late: rig at 0", "2 late: rig at 1"}},
};

using Param = std::tuple<int, Arrangement>;  // case index, arrangement

class EngineParts : public ::testing::TestWithParam<Param> {};

}  // namespace

TEST_P(EngineParts, TakeTheirTurnAfterEveryBehaviour) {
    const PartCase& c = kCases[std::get<0>(GetParam())];
    TestGame g;
    Layout layout = Arrange(g.scene(), std::get<1>(GetParam()));
    std::vector<std::string> trace;
    c.build(g.scene(), *layout.part, *layout.probe, trace, layout.partFirst);
    g.Frames(c.frames);
    EXPECT_EQ(trace, c.expected);
}

INSTANTIATE_TEST_SUITE_P(FrameOrder, EngineParts,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kCases))),
                                            ::testing::Values(Arrangement::PartObjectFirst, Arrangement::PartObjectLast,
                                                              Arrangement::PartComponentFirst,
                                                              Arrangement::PartComponentLast)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::string(kCases[std::get<0>(info.param)].name) + "_" +
                                    Name(std::get<1>(info.param));
                         });
