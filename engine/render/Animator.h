// Sprite animations and the animation state machines that choose between
// them.
//
// A controller describes a machine once: its parameters, its states (each
// with an optional flip-book animation and state behaviours) and the
// transitions between them. Many objects share one controller through a
// std::shared_ptr; each object's Animator holds its own parameter values,
// current state and state behaviour instances.
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddBool("IsDead"); c->AddFloat("Speed");
//   c->AddState("Idle", idleAnim);
//   c->AddState("Run", runAnim);
//   c->AddState("Dead", deadAnim);
//   c->AddTransition("Idle", "Run").WhenFloatGreater("Speed", 0.01f);
//   c->AddTransition("Run", "Idle").WhenFloatLess("Speed", 0.01f);
//   c->AddAnyStateTransition("Dead").WhenBool("IsDead", true);
//   object.AddComponent<Animator>(c);
//
// Each frame update the Animator, in this order: checks the transitions out
// of its current state (any-state transitions first, then the state's own,
// each list in the order declared; the first whose conditions all hold
// wins, and at most one is taken per frame); on a switch runs the old
// state's OnStateExit, then the new state's OnStateEnter, and restarts the
// state's clock; advances the clock; shows the current frame on the
// object's SpriteRenderer (if it has one and the state has an animation);
// then runs OnStateUpdate. The default state is entered, with its
// OnStateEnter, when the Animator starts.
//
// Time is game time (a paused game freezes animations) unless
// `updateInRealTime` is set, for menus that animate while paused.
//
// Faults in names (an unknown parameter or state, a parameter of another
// kind) never throw: the call is ignored and a message goes to the
// animation warning sink, once per fault and Animator.
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Animator;
class AnimatorController;

// Where animation faults are reported. An empty sink restores the default,
// which writes "animation: <message>" to standard error.
using AnimationWarningSink = std::function<void(const std::string& message)>;
void SetAnimationWarningSink(AnimationWarningSink sink);

// A flip-book: frames shown one after another.
struct SpriteAnimation {
    std::vector<Sprite> frames;
    float framesPerSecond = 12;
    bool loop = true;  // false: holds the last frame once played through

    // Seconds of one play: frames / framesPerSecond. An animation that
    // cannot play (no frames, or no positive rate) counts as one second, so
    // normalised time and exit times still advance.
    double length() const;
    // The frame shown at a normalised time (1.0 = one play): wraps when
    // looping, holds the last frame otherwise. -1 when there are no frames.
    int FrameAt(double normalizedTime) const;

    // Frames named <prefix>0<suffix> ... <prefix><count-1><suffix>, e.g.
    // FromFiles("characters/CuteBoy/run_", 6, ".svg", 12) for run_0.svg to
    // run_5.svg. `size` is in world units and `pivot` in 0..1 of the image,
    // as in Sprite. The files are not opened here.
    static SpriteAnimation FromFiles(const std::string& prefix, int count, const std::string& suffix,
                                     float framesPerSecond, Vec2 size = {1, 1}, Vec2 pivot = {0.5f, 0.5f},
                                     bool loop = true);
};

// Game code attached to a state. Each Animator makes its own instances
// (from the state's factories) when it is given its controller and keeps
// them while it has it, so a behaviour may keep per-object state in members.
//
// The hooks come in this order: OnStateEnter when the state is entered (the
// default state when the Animator starts, any other when a transition or
// Play switches to it); OnStateUpdate in every frame update in which it is
// the current state, the frame it was entered included; OnStateExit when it
// is left, always before the next state's OnStateEnter. A transition taken
// in a frame update comes before that frame's OnStateUpdate, so the state
// left hears no update in that frame; a state re-entered (Play of the
// current state, a transition to itself) hears exit, then enter.
//
// A behaviour's fields show in the Animator's fields as
// "<State>.<Class>.<field>", so snapshots show them and a level sets them
// per object ("Animator.Idle.IdleBehavior.minTime").
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual const char* TypeName() const { return "StateBehaviour"; }
    virtual void Fields(FieldVisitor&) {}
    virtual void OnStateEnter(Animator&) {}
    virtual void OnStateUpdate(Animator&) {}  // every frame update while in the state
    virtual void OnStateExit(Animator&) {}
};

using StateBehaviourFactory = std::function<std::unique_ptr<StateBehaviour>()>;

enum class ParameterKind { Bool, Int, Float, Trigger };
const char* ParameterKindName(ParameterKind kind);

// A parameter's value; only the member of its kind is used (a trigger uses
// `b`: set or not).
struct ParameterValue {
    bool b = false;
    int32_t i = 0;
    float f = 0;
};

struct AnimatorParameter {
    std::string name;
    ParameterKind kind = ParameterKind::Bool;
    ParameterValue defaultValue;
};

struct AnimatorState {
    std::string name;
    std::optional<SpriteAnimation> animation;
    float speed = 1;  // multiplies the Animator's speed; negative counts as 0
    std::vector<StateBehaviourFactory> behaviours;

    AnimatorState& WithSpeed(float multiplier) {
        speed = multiplier;
        return *this;
    }
    // Attaches a behaviour; each Animator builds its own T from copies of `args`.
    template <class T, class... Args>
    AnimatorState& AddBehaviour(Args... args) {
        static_assert(std::is_base_of_v<StateBehaviour, T>, "state behaviours derive from StateBehaviour");
        behaviours.push_back([=] { return std::unique_ptr<StateBehaviour>(new T(args...)); });
        return *this;
    }
    AnimatorState& AddBehaviourFactory(StateBehaviourFactory factory) {
        if (factory) behaviours.push_back(std::move(factory));
        return *this;
    }
};

struct AnimatorCondition {
    enum class Test { IsTrue, IsFalse, Equals, NotEquals, Greater, Less, TriggerSet };
    int parameter = -1;  // index into the controller's parameters
    Test test = Test::IsTrue;
    int32_t intValue = 0;
    float floatValue = 0;
};

// A transition and its builder. Conditions name parameters that must be
// declared before them with the matching kind; a condition that does not
// fit is reported and makes the whole transition inert (it never fires),
// so a typo cannot send every object into the wrong state.
class AnimatorTransition {
public:
    AnimatorTransition(const AnimatorController& owner, int from, int to) : owner_(&owner), from_(from), to_(to) {}

    AnimatorTransition& WhenBool(std::string_view parameter, bool value);
    AnimatorTransition& WhenIntEquals(std::string_view parameter, int32_t value);
    AnimatorTransition& WhenIntNotEquals(std::string_view parameter, int32_t value);
    AnimatorTransition& WhenIntGreater(std::string_view parameter, int32_t value);  // strictly
    AnimatorTransition& WhenIntLess(std::string_view parameter, int32_t value);     // strictly
    AnimatorTransition& WhenFloatGreater(std::string_view parameter, float value);  // strictly
    AnimatorTransition& WhenFloatLess(std::string_view parameter, float value);     // strictly
    // Holds while the trigger is set; taking the transition resets it.
    AnimatorTransition& WhenTrigger(std::string_view parameter);
    // Waits until the current state has played for `normalizedTime` plays
    // (1.0 = once through its animation), as well as for the conditions.
    AnimatorTransition& AfterExitTime(float normalizedTime = 1.0f);
    // For any-state transitions: may restart the state it leads to when the
    // Animator is already in it (default: such a transition is skipped).
    AnimatorTransition& AllowTransitionToSelf(bool allow = true);

    int from() const { return from_; }  // state index; -1 = any state
    int to() const { return to_; }
    bool fromAnyState() const { return from_ < 0; }
    const std::vector<AnimatorCondition>& conditions() const { return conditions_; }
    bool hasExitTime() const { return hasExitTime_; }
    float exitTime() const { return exitTime_; }
    bool canTransitionToSelf() const { return canTransitionToSelf_; }
    bool inert() const { return inert_; }  // a fault in its description: never fires

private:
    friend class AnimatorController;
    AnimatorTransition& Add(std::string_view parameter, ParameterKind kind, AnimatorCondition c);
    const AnimatorController* owner_;
    int from_, to_;
    std::vector<AnimatorCondition> conditions_;
    bool hasExitTime_ = false;
    float exitTime_ = 1;
    bool canTransitionToSelf_ = false;
    bool inert_ = false;
};

// The shared description of a state machine. Build it fully, then hand it
// to Animators; it is not changed afterwards. Faults found while building
// (duplicate names, unknown states or parameters) are reported to the
// warning sink and listed in problems(); the rest of the machine works.
class AnimatorController {
public:
    AnimatorController() = default;
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    // Parameters, each with its starting value. A parameter cannot be
    // called "state" (that name shows the current state in snapshots).
    void AddBool(const std::string& name, bool defaultValue = false);
    void AddInteger(const std::string& name, int32_t defaultValue = 0);
    void AddFloat(const std::string& name, float defaultValue = 0);
    void AddTrigger(const std::string& name);

    // States. The first state added is the default unless one is chosen.
    AnimatorState& AddState(const std::string& name, std::optional<SpriteAnimation> animation = std::nullopt);
    void SetDefaultState(const std::string& name);

    // Transitions between declared states.
    AnimatorTransition& AddTransition(const std::string& from, const std::string& to);
    AnimatorTransition& AddAnyStateTransition(const std::string& to);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::deque<AnimatorState>& states() const { return states_; }
    const std::deque<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }  // -1 when there are no states
    int FindParameter(std::string_view name) const;     // -1 when absent
    int FindState(std::string_view name) const;         // -1 when absent
    const std::vector<std::string>& problems() const { return problems_; }
    void ReportProblem(std::string message) const;

private:
    void AddParameter(const std::string& name, ParameterKind kind, ParameterValue value);
    AnimatorState& Scratch(const std::string& name);

    std::vector<AnimatorParameter> parameters_;
    std::deque<AnimatorState> states_;            // a deque keeps references from AddState valid
    std::deque<AnimatorTransition> transitions_;  // a deque keeps references from AddTransition valid
    int defaultState_ = -1;
    mutable std::vector<std::string> problems_;
    std::deque<AnimatorState> scratch_;  // what a refused AddState hands back, never used
};

// The state machine of one object.
class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;
    const char* TypeName() const override { return "Animator"; }
    // "state" (the current state's name; setting it jumps there), one
    // field per parameter under its own name (a trigger as a bool: set),
    // then the fields of the state behaviours ("<State>.<Class>.<field>").
    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    UpdateGroup updateGroup() const override { return UpdateGroup::Animation; }
    // Far from the camera an Animator picks no frames, unless its states
    // carry behaviours (game code); waking, it moves its clock on by the
    // time it rested, so the clip plays on where it would be.
    AtDistance atDistance() const override;
    void OnRestEnd(double restedSeconds) override;

    // The behaviour instances of a state (made when the controller was
    // given), in the order attached; empty for an unknown state.
    std::vector<StateBehaviour*> BehavioursOf(std::string_view stateName);
    // The first behaviour of class T on any state, or null.
    template <class T>
    T* FindBehaviour() {
        for (auto& s : instances_)
            for (auto& b : s.behaviours)
                if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }

    // Replaces the machine: the current state is left (OnStateExit), the
    // parameters take the new controller's defaults, and its default state
    // is entered (at once if started, else at Start). Asked for while the
    // Animator is switching states, it happens right after that switch.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Parameters by name. Unknown names and other kinds are ignored (the
    // getters then return false / 0) with a warning.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // also reads whether a trigger is set
    void SetInteger(std::string_view name, int32_t value);
    int32_t GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);  // stays set until a transition uses it
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // The current state ("" before the first state is entered).
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const;
    // Plays of the current state's animation so far (1.0 = once through;
    // goes on past 1, also for an animation that does not loop).
    double normalizedTime() const;
    // Seconds the current state has played, after the speed multipliers.
    double stateTime() const { return stateTime_; }

    // Jumps to a state now (exit, enter, clock restarted), also when already
    // in it. Before the start it picks the state to begin in. Unknown names
    // are ignored with a warning. Asked for from a state behaviour while the
    // Animator is switching, it happens right after that switch.
    void Play(std::string_view stateName);

    float speed = 1;                // multiplies every state's playback; negative counts as 0
    bool updateInRealTime = false;  // true: real time, runs while the game is paused

private:
    enum class Hook { Enter, Update, Exit };
    struct StateInstances {
        bool made = false;
        std::vector<std::unique_ptr<StateBehaviour>> behaviours;
    };

    int Lookup(std::string_view name, const char* wanted, bool (*fits)(ParameterKind)) const;
    void Warn(const std::string& message) const;
    const ParameterValue& ValueOf(int parameter) const;
    ParameterValue& MutableValue(int parameter);
    const AnimatorState* CurrentState() const;
    void Bind(std::shared_ptr<const AnimatorController> controller);
    void EnterFirstState();
    void SwitchTo(int state);
    void Settle();
    void MakeInstances(int state);
    void Notify(int state, Hook hook);
    bool ConditionsHold(const AnimatorTransition& t) const;
    const AnimatorTransition* ChooseTransition() const;
    void TakeTransition(const AnimatorTransition& t);
    void Advance();
    void ShowCurrentFrame();
    bool Gone() const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<ParameterValue> values_;
    std::vector<StateInstances> instances_;
    // A replaced controller and its behaviour instances live on until the
    // next frame update, since one of their callbacks may still be running.
    std::vector<std::shared_ptr<const AnimatorController>> retiredControllers_;
    std::vector<StateInstances> retired_;
    int current_ = -1;
    int startState_ = -1;  // chosen before the start; -1 = the default state
    double stateTime_ = 0;
    bool started_ = false;
    int busy_ = 0;            // depth of running behaviour callbacks
    bool switching_ = false;  // a switch is under way: new requests wait for its end
    std::optional<int> pendingPlay_;
    std::optional<std::shared_ptr<const AnimatorController>> pendingController_;
    uint64_t generation_ = 0;  // bumped on every switch and controller change
    mutable std::set<std::string> warned_;
};

}  // namespace engine
