/*
 * Runs sprite animations as a state machine. An AnimatorController lists parameters, states and
 * transitions by index and records mistakes as problems instead of failing; an Animator walks it
 * with its own parameter values, clock and behaviour instances. A frame goes through Update:
 * choose a transition, advance the clock, show the frame, call the behaviours. State switches and
 * controller changes are left as pending requests that Settle carries out, so callbacks can ask
 * for more of them midway. Declare parameters and states before the transitions that name them,
 * since names are looked up at once.
 */
#include "engine/render/Animator.h"

#include "engine/core.h"
#include "engine/platform.h"
#include "engine/base.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

AnimationWarningSink& Sink() {
    static AnimationWarningSink sink;
    return sink;
}

void Report(const std::string& message) {
    if (Sink()) Sink()(message);
    else platform::LogWarning("animation: " + message);
}

// Frame times add up float frame lengths; a frame boundary reached on paper
// must not be missed by a rounding error.
constexpr double kFrameTolerance = 1e-4;     // frames
// Lets a play that sums to 0.9999999 count as having reached an exit time of 1.
constexpr double kExitTimeTolerance = 1e-6;  // plays
// Behaviours that keep asking for another state from their enter or exit
// callbacks would otherwise switch forever.
constexpr int kMaxChainedSwitches = 16;

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string AKind(ParameterKind kind) {
    return (kind == ParameterKind::Int ? "an " : "a ") + std::string(ParameterKindName(kind));
}

// Hands a state behaviour's fields on under "<State>.<Class>.<field>".
class PrefixedFields : public FieldVisitor {
public:
    PrefixedFields(FieldVisitor& to, std::string prefix) : to_(to), prefix_(std::move(prefix)) {}
    void Field(std::string_view n, float& v) override { Pass(n, v); }
    void Field(std::string_view n, int32_t& v) override { Pass(n, v); }
    void Field(std::string_view n, bool& v) override { Pass(n, v); }
    void Field(std::string_view n, std::string& v) override { Pass(n, v); }
    void Field(std::string_view n, Vec2& v) override { Pass(n, v); }
    void Field(std::string_view n, Vec3& v) override { Pass(n, v); }
    void Field(std::string_view n, Color& v) override { Pass(n, v); }
    void Field(std::string_view n, Ref<Object>& v) override { Pass(n, v); }
    void Field(std::string_view n, std::vector<Ref<Object>>& v) override { Pass(n, v); }
    void Field(std::string_view n, Template& v) override { Pass(n, v); }
    void Field(std::string_view n, std::vector<Vec2>& v) override { Pass(n, v); }
    void Field(std::string_view n, std::vector<std::string>& v) override { Pass(n, v); }
    void Shown(std::string_view n, const Component* v) override { to_.Shown(Name(n), v); }

private:
    // Run-time state stays run-time state under its longer name.
    template <class T>
    void Pass(std::string_view n, T& v) {
        if (state()) to_.State(Name(n), v);
        else to_.Field(Name(n), v);
    }
    // One buffer serves every call, so the result holds until the next Name. With the prefix
    // "Run.Steps." the field "volume" becomes "Run.Steps.volume".
    const std::string& Name(std::string_view field) {
        name_ = prefix_;
        name_ += field;
        return name_;
    }
    FieldVisitor& to_;
    std::string prefix_, name_;
};

}  // namespace

void SetAnimationWarningSink(AnimationWarningSink sink) { Sink() = std::move(sink); }

const char* ParameterKindName(ParameterKind kind) {
    switch (kind) {
        case ParameterKind::Bool: return "bool";
        case ParameterKind::Int: return "integer";
        case ParameterKind::Float: return "float";
        case ParameterKind::Trigger: return "trigger";
    }
    return "?";
}

// ---- SpriteAnimation ----

double SpriteAnimation::length() const {
    // Without frames or a usable rate a play counts as one second, which keeps normalizedTime from
    // dividing by zero. Six frames at 12 per second give 0.5.
    if (frames.empty() || !(framesPerSecond > 0)) return 1.0;
    return static_cast<double>(frames.size()) / framesPerSecond;
}

// Turns plays into a frame index, or -1 without frames. With 4 frames and a time of 1.5,
// floor(6.0001) is 6: looping shows 6 mod 4 = frame 2, not looping holds the last, frame 3.
int SpriteAnimation::FrameAt(double normalizedTime) const {
    const int n = static_cast<int>(frames.size());
    if (n == 0) return -1;
    if (!(framesPerSecond > 0) || !(normalizedTime > 0)) return 0;
    double shown = std::floor(normalizedTime * n + kFrameTolerance);
    if (!loop) return static_cast<int>(std::min<double>(shown, n - 1));
    return static_cast<int>(std::fmod(shown, n));
}

SpriteAnimation SpriteAnimation::FromFiles(const std::string& prefix, int count, const std::string& suffix,
                                           float framesPerSecond, Vec2 size, Vec2 pivot, bool loop) {
    SpriteAnimation a;
    a.framesPerSecond = framesPerSecond;
    a.loop = loop;
    if (count < 0)
        Report("frames " + Quoted(prefix + "N" + suffix) + ": a count of " + std::to_string(count) +
               " makes no frames");
    for (int i = 0; i < count; ++i) {
        Sprite s;
        s.image = prefix + std::to_string(i) + suffix;
        s.size = size;
        s.pivot = pivot;
        a.frames.push_back(std::move(s));
    }
    return a;
}

// ---- AnimatorTransition ----

namespace {

std::string Describe(const AnimatorController& c, int from, int to) {
    auto name = [&](int i) { return i >= 0 && i < int(c.states().size()) ? Quoted(c.states()[i].name) : "?"; };
    if (from < 0) return "any-state transition to " + name(to);
    return "transition " + name(from) + " -> " + name(to);
}

}  // namespace

// The kind is checked here so that ConditionsHold later reads the field the parameter really uses.
AnimatorTransition& AnimatorTransition::Add(std::string_view parameter, ParameterKind kind, AnimatorCondition c) {
    int index = owner_->FindParameter(parameter);
    if (index < 0) {
        owner_->ReportProblem(Describe(*owner_, from_, to_) + ": no parameter " + Quoted(parameter) +
                              "; the transition never fires");
        // Leaving out the bad condition alone would let the transition fire too easily, so the
        // whole transition is switched off; returning it keeps the chain of calls going.
        inert_ = true;
        return *this;
    }
    ParameterKind actual = owner_->parameters()[index].kind;
    if (actual != kind) {
        owner_->ReportProblem(Describe(*owner_, from_, to_) + ": parameter " + Quoted(parameter) + " is " +
                              AKind(actual) + ", not " + AKind(kind) + "; the transition never fires");
        inert_ = true;
        return *this;
    }
    c.parameter = index;
    conditions_.push_back(c);
    return *this;
}

using Test = AnimatorCondition::Test;

AnimatorTransition& AnimatorTransition::WhenBool(std::string_view p, bool value) {
    return Add(p, ParameterKind::Bool, {-1, value ? Test::IsTrue : Test::IsFalse});
}
AnimatorTransition& AnimatorTransition::WhenIntEquals(std::string_view p, int32_t value) {
    return Add(p, ParameterKind::Int, {-1, Test::Equals, value});
}
AnimatorTransition& AnimatorTransition::WhenIntNotEquals(std::string_view p, int32_t value) {
    return Add(p, ParameterKind::Int, {-1, Test::NotEquals, value});
}
AnimatorTransition& AnimatorTransition::WhenIntGreater(std::string_view p, int32_t value) {
    return Add(p, ParameterKind::Int, {-1, Test::Greater, value});
}
AnimatorTransition& AnimatorTransition::WhenIntLess(std::string_view p, int32_t value) {
    return Add(p, ParameterKind::Int, {-1, Test::Less, value});
}
AnimatorTransition& AnimatorTransition::WhenFloatGreater(std::string_view p, float value) {
    // The 0 fills the integer operand so that value lands in the float one.
    return Add(p, ParameterKind::Float, {-1, Test::Greater, 0, value});
}
AnimatorTransition& AnimatorTransition::WhenFloatLess(std::string_view p, float value) {
    return Add(p, ParameterKind::Float, {-1, Test::Less, 0, value});
}
AnimatorTransition& AnimatorTransition::WhenTrigger(std::string_view p) {
    return Add(p, ParameterKind::Trigger, {-1, Test::TriggerSet});
}

// Counts plays since the state was entered, and the count does not wrap when the animation loops:
// 0.5 is halfway through the first play, and once passed it stays passed until the state is
// entered again.
AnimatorTransition& AnimatorTransition::AfterExitTime(float normalizedTime) {
    hasExitTime_ = true;
    exitTime_ = normalizedTime;
    return *this;
}

// ChooseTransition looks at this for any-state transitions; one declared from a state to itself
// fires regardless.
AnimatorTransition& AnimatorTransition::AllowTransitionToSelf(bool allow) {
    canTransitionToSelf_ = allow;
    return *this;
}

// ---- AnimatorController ----

void AnimatorController::ReportProblem(std::string message) const {
    // Reported before the move below, which empties the message.
    Report("animator controller: " + message);
    problems_.push_back(std::move(message));
}

// A refused parameter is reported and dropped. Accepted ones are appended, so the indexes that
// conditions and Animators hold stay good as more are declared.
void AnimatorController::AddParameter(const std::string& name, ParameterKind kind, ParameterValue value) {
    if (name.empty()) return ReportProblem(AKind(kind) + " parameter needs a name");
    if (name == "state")
        return ReportProblem("no parameter can be called \"state\": snapshots show the current state there");
    if (FindParameter(name) >= 0)
        return ReportProblem("parameter " + Quoted(name) + " is declared twice; the first one stays");
    parameters_.push_back({name, kind, value});
}

void AnimatorController::AddBool(const std::string& name, bool v) {
    ParameterValue value;
    value.b = v;
    AddParameter(name, ParameterKind::Bool, value);
}
void AnimatorController::AddInteger(const std::string& name, int32_t v) {
    ParameterValue value;
    value.i = v;
    AddParameter(name, ParameterKind::Int, value);
}
void AnimatorController::AddFloat(const std::string& name, float v) {
    ParameterValue value;
    value.f = v;
    AddParameter(name, ParameterKind::Float, value);
}
void AnimatorController::AddTrigger(const std::string& name) { AddParameter(name, ParameterKind::Trigger, {}); }

// Gives a refused state somewhere to go: the caller can fill it in as usual, but it stays out of
// states_, so FindState and the Animators do not meet it.
AnimatorState& AnimatorController::Scratch(const std::string& name) {
    scratch_.push_back({});
    scratch_.back().name = name;
    return scratch_.back();
}

AnimatorState& AnimatorController::AddState(const std::string& name, std::optional<SpriteAnimation> animation) {
    if (name.empty()) {
        ReportProblem("a state needs a name");
        return Scratch(name);
    }
    if (FindState(name) >= 0) {
        ReportProblem("state " + Quoted(name) + " is declared twice; the first one stays");
        return Scratch(name);
    }
    states_.push_back({});
    states_.back().name = name;
    states_.back().animation = std::move(animation);
    // The first state declared is the default until SetDefaultState names another.
    if (defaultState_ < 0) defaultState_ = 0;
    return states_.back();
}

void AnimatorController::SetDefaultState(const std::string& name) {
    int index = FindState(name);
    if (index < 0) return ReportProblem("default state " + Quoted(name) + " is not declared");
    defaultState_ = index;
}

// With an unknown name the caller still gets a transition to chain conditions on, but an inert
// one.
AnimatorTransition& AnimatorController::AddTransition(const std::string& from, const std::string& to) {
    int f = FindState(from), t = FindState(to);
    transitions_.emplace_back(*this, f, t);
    if (f < 0 || t < 0) {
        ReportProblem("transition " + Quoted(from) + " -> " + Quoted(to) + ": no state " + Quoted(f < 0 ? from : to) +
                      "; the transition never fires");
        transitions_.back().inert_ = true;
    }
    return transitions_.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(const std::string& to) {
    int t = FindState(to);
    // A from index of -1 marks the transition as leaving whatever state is current.
    transitions_.emplace_back(*this, -1, t);
    if (t < 0) {
        ReportProblem("any-state transition to " + Quoted(to) + ": no such state; the transition never fires");
        transitions_.back().inert_ = true;
    }
    return transitions_.back();
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---- Animator: set-up and parameters ----

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { Bind(std::move(controller)); }

Animator::~Animator() = default;

// Swaps the machine and starts over with default values and no current state. The old controller
// and behaviours are parked in the retired lists, since one of their callbacks may be the caller;
// Update frees them later.
void Animator::Bind(std::shared_ptr<const AnimatorController> controller) {
    if (controller_) retiredControllers_.push_back(controller_);
    for (auto& s : instances_) retired_.push_back(std::move(s));
    controller_ = std::move(controller);
    instances_.clear();
    values_.clear();
    if (controller_) {
        instances_.resize(controller_->states().size());
        for (auto& p : controller_->parameters()) values_.push_back(p.defaultValue);
        for (size_t s = 0; s < instances_.size(); ++s) MakeInstances(static_cast<int>(s));
    }
    current_ = -1;
    startState_ = -1;
    stateTime_ = 0;
    // Tells a Notify loop still running on the old machine to stop.
    ++generation_;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    pendingController_ = std::move(controller);
    pendingPlay_.reset();
    if (!switching_) Settle();
}

void Animator::Warn(const std::string& message) const {
    // Each distinct message is reported once per Animator, so a bad name used every frame does not
    // flood the log.
    if (!warned_.insert(message).second) return;
    Report("Animator on " + Quoted(object().name()) + ": " + message);
}

// Finds a parameter for the getters and setters and gives -1, with a warning, when it is missing
// or of another kind; setters then do nothing and getters return false or zero.
int Animator::Lookup(std::string_view name, const char* wanted, bool (*fits)(ParameterKind)) const {
    int index = controller_ ? controller_->FindParameter(name) : -1;
    if (index < 0) {
        Warn("no parameter " + Quoted(name) + "; the " + wanted + " is ignored");
        return -1;
    }
    ParameterKind kind = controller_->parameters()[index].kind;
    if (!fits(kind)) {
        Warn("parameter " + Quoted(name) + " is " + AKind(kind) + "; the " + wanted + " is ignored");
        return -1;
    }
    return index;
}

const ParameterValue& Animator::ValueOf(int parameter) const {
    if (parameter < static_cast<int>(values_.size())) return values_[parameter];
    return controller_->parameters()[parameter].defaultValue;  // declared after this Animator was set up
}

// Adds slots for parameters declared after Bind, in order and with their defaults: with 2 values
// held and index 4 asked for, 2, 3 and 4 are appended.
ParameterValue& Animator::MutableValue(int parameter) {
    const auto& params = controller_->parameters();
    while (static_cast<int>(values_.size()) <= parameter) values_.push_back(params[values_.size()].defaultValue);
    return values_[parameter];
}

namespace {
bool IsBool(ParameterKind k) { return k == ParameterKind::Bool; }
// A trigger keeps its set state in the same field as a bool, so GetBool can read both.
bool IsBoolOrTrigger(ParameterKind k) { return k == ParameterKind::Bool || k == ParameterKind::Trigger; }
bool IsInt(ParameterKind k) { return k == ParameterKind::Int; }
bool IsFloat(ParameterKind k) { return k == ParameterKind::Float; }
bool IsTrigger(ParameterKind k) { return k == ParameterKind::Trigger; }
}  // namespace

void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Lookup(name, "SetBool", IsBool); i >= 0) MutableValue(i).b = value;
}
bool Animator::GetBool(std::string_view name) const {
    int i = Lookup(name, "GetBool", IsBoolOrTrigger);
    return i >= 0 && ValueOf(i).b;
}
void Animator::SetInteger(std::string_view name, int32_t value) {
    if (int i = Lookup(name, "SetInteger", IsInt); i >= 0) MutableValue(i).i = value;
}
int32_t Animator::GetInteger(std::string_view name) const {
    int i = Lookup(name, "GetInteger", IsInt);
    return i >= 0 ? ValueOf(i).i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Lookup(name, "SetFloat", IsFloat); i >= 0) MutableValue(i).f = value;
}
float Animator::GetFloat(std::string_view name) const {
    int i = Lookup(name, "GetFloat", IsFloat);
    return i >= 0 ? ValueOf(i).f : 0.0f;
}
// The trigger stays set across frames until a transition that tests it is taken, ResetTrigger
// clears it or the controller is replaced.
void Animator::SetTrigger(std::string_view name) {
    if (int i = Lookup(name, "SetTrigger", IsTrigger); i >= 0) MutableValue(i).b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Lookup(name, "ResetTrigger", IsTrigger); i >= 0) MutableValue(i).b = false;
}
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParameter(name) >= 0;
}

void Animator::Fields(FieldVisitor& v) {
    std::string state = CurrentStateName();
    // The visitor may write to state; comparing with this copy turns a changed name into a Play.
    const std::string shown = state;
    v.Field("state", state);
    if (state != shown && !state.empty()) Play(state);
    if (!controller_) return;
    const auto& params = controller_->parameters();
    for (size_t i = 0; i < params.size(); ++i) {
        ParameterValue& value = MutableValue(static_cast<int>(i));
        switch (params[i].kind) {
            case ParameterKind::Bool:
            case ParameterKind::Trigger: v.Field(params[i].name, value.b); break;
            case ParameterKind::Int: v.Field(params[i].name, value.i); break;
            case ParameterKind::Float: v.Field(params[i].name, value.f); break;
        }
    }
    const auto& states = controller_->states();
    // instances_ can be shorter than states when states were declared after Bind, hence both
    // limits.
    for (size_t s = 0; s < states.size() && s < instances_.size(); ++s)
        for (auto& b : instances_[s].behaviours) {
            PrefixedFields prefixed(v, states[s].name + "." + b->TypeName() + ".");
            b->Fields(prefixed);
        }
}

// ---- Animator: states ----

const AnimatorState* Animator::CurrentState() const {
    if (!controller_ || current_ < 0 || current_ >= static_cast<int>(controller_->states().size())) return nullptr;
    return &controller_->states()[current_];
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    const AnimatorState* s = CurrentState();
    return s ? s->name : none;
}

bool Animator::IsInState(std::string_view name) const {
    const AnimatorState* s = CurrentState();
    return s && s->name == name;
}

// Plays since the state was entered: 0.75 s into a 0.5 s animation gives 1.5. A state without an
// animation counts a second as one play.
double Animator::normalizedTime() const {
    const AnimatorState* s = CurrentState();
    if (!s) return 0;
    return stateTime_ / (s->animation ? s->animation->length() : 1.0);
}

void Animator::Play(std::string_view stateName) {
    int s = controller_ ? controller_->FindState(stateName) : -1;
    if (s < 0) {
        Warn("no state " + Quoted(stateName) + "; Play is ignored");
        return;
    }
    // Before Start the choice is just remembered, and the last one wins; EnterFirstState uses it.
    if (current_ < 0 && !started_) {
        startState_ = s;
        return;
    }
    SwitchTo(s);
}

bool Animator::Gone() const { return object().destroyed(); }

void Animator::EnterFirstState() {
    int s = startState_ >= 0 ? startState_ : controller_->defaultState();
    if (s >= 0) SwitchTo(s);
}

// Inside a callback of a switch this merely records the request, replacing an earlier one not yet
// carried out.
void Animator::SwitchTo(int state) {
    pendingPlay_ = state;
    if (!switching_) Settle();
}

// Carries out the requested switches and controller changes, including
// those that enter and exit callbacks ask for on the way.
void Animator::Settle() {
    // While this is set, Play and SetController record requests instead of calling Settle again,
    // so switches run one after another and not nested.
    switching_ = true;
    int rounds = 0;
    for (; rounds < kMaxChainedSwitches && (pendingPlay_ || pendingController_) && !Gone(); ++rounds) {
        if (pendingController_) {
            // Taken out before the exit callbacks run, so that a request they make is kept for a
            // later round.
            auto next = std::move(*pendingController_);
            pendingController_.reset();
            if (current_ >= 0) Notify(current_, Hook::Exit);
            if (Gone()) break;
            Bind(std::move(next));
            pendingPlay_.reset();  // a state of the old machine means nothing to the new one
            // Before Start the new machine is bound but not entered; Start does that.
            if (started_ && controller_ && controller_->defaultState() >= 0) pendingPlay_ = controller_->defaultState();
            continue;
        }
        const int next = *pendingPlay_;
        pendingPlay_.reset();
        if (current_ >= 0) Notify(current_, Hook::Exit);
        if (Gone()) break;
        if (pendingController_) {  // asked for while leaving: the state is left, the new machine comes next
            // No state is current now, so the next round does not send its exit callbacks twice.
            current_ = -1;
            continue;
        }
        // The enter callbacks see the new state as current with its time at zero; a Play asked for
        // while leaving waits for the next round, after this state has been entered.
        current_ = next;
        stateTime_ = 0;
        ++generation_;
        Notify(current_, Hook::Enter);
    }
    if (rounds == kMaxChainedSwitches && (pendingPlay_ || pendingController_))
        Warn("state behaviours asked for " + std::to_string(kMaxChainedSwitches) +
             " switches in a row; stopped in state " + Quoted(CurrentStateName()));
    // Requests still waiting after the limit or after destruction are dropped, so they cannot
    // surface in a later Settle.
    pendingPlay_.reset();
    pendingController_.reset();
    switching_ = false;
}

void Animator::MakeInstances(int state) {
    if (state >= static_cast<int>(instances_.size())) instances_.resize(state + 1);  // declared late
    StateInstances& made = instances_[state];
    if (made.made) return;
    made.made = true;
    for (auto& factory : controller_->states()[state].behaviours)
        if (auto b = factory()) made.behaviours.push_back(std::move(b));
}

// The pointers belong to the Animator. After a controller change they last until an Update clears
// the retired list.
std::vector<StateBehaviour*> Animator::BehavioursOf(std::string_view stateName) {
    std::vector<StateBehaviour*> out;
    int s = controller_ ? controller_->FindState(stateName) : -1;
    if (s < 0) return out;
    MakeInstances(s);
    for (auto& b : instances_[s].behaviours) out.push_back(b.get());
    return out;
}

void Animator::Notify(int state, Hook hook) {
    if (!controller_ || state < 0 || state >= static_cast<int>(controller_->states().size())) return;
    MakeInstances(state);
    StateInstances& made = instances_[state];
    if (made.behaviours.empty()) return;
    // A callback may switch states or replace the controller: call the ones
    // listed now, and stop once the Animator has moved on.
    std::vector<StateBehaviour*> list;
    // The raw pointers stay good even if a callback replaces the controller, since Bind retires
    // the instances instead of destroying them.
    for (auto& b : made.behaviours) list.push_back(b.get());
    const uint64_t generation = generation_;
    // Counts nested calls; Update frees retired behaviours at zero, when none of their callbacks
    // is running.
    ++busy_;
    for (StateBehaviour* b : list) {
        switch (hook) {
            case Hook::Enter: b->OnStateEnter(*this); break;
            case Hook::Update: b->OnStateUpdate(*this); break;
            case Hook::Exit: b->OnStateExit(*this); break;
        }
        if (Gone() || generation_ != generation) break;
    }
    --busy_;
}

// ---- Animator: the frame ----

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // A transition holds when its exit time has passed and every condition is met; with neither
    // set it fires at the first chance.
    if (t.inert()) return false;
    if (t.hasExitTime() && normalizedTime() + kExitTimeTolerance < t.exitTime()) return false;
    for (const AnimatorCondition& c : t.conditions()) {
        const ParameterValue& v = ValueOf(c.parameter);
        const bool isFloat = controller_->parameters()[c.parameter].kind == ParameterKind::Float;
        bool holds = false;
        switch (c.test) {
            case Test::IsTrue: holds = v.b; break;
            case Test::IsFalse: holds = !v.b; break;
            case Test::TriggerSet: holds = v.b; break;
            case Test::Equals: holds = v.i == c.intValue; break;
            case Test::NotEquals: holds = v.i != c.intValue; break;
            case Test::Greater: holds = isFloat ? v.f > c.floatValue : v.i > c.intValue; break;
            case Test::Less: holds = isFloat ? v.f < c.floatValue : v.i < c.intValue; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Any-state transitions come before those of the current state, and within a group the first
// declared that holds wins.
const AnimatorTransition* Animator::ChooseTransition() const {
    const auto& all = controller_->transitions();
    for (const auto& t : all) {
        if (!t.fromAnyState() || t.inert()) continue;
        // Otherwise a bool that stays true would re-enter the state every frame and hold it at its
        // start.
        if (t.to() == current_ && !t.canTransitionToSelf()) continue;
        if (ConditionsHold(t)) return &t;
    }
    for (const auto& t : all)
        if (t.from() == current_ && ConditionsHold(t)) return &t;
    return nullptr;
}

void Animator::TakeTransition(const AnimatorTransition& t) {
    // Only the transition taken uses up its triggers, and before the switch, so an enter callback
    // can set one again.
    for (const AnimatorCondition& c : t.conditions())
        if (c.test == Test::TriggerSet) MutableValue(c.parameter).b = false;
    SwitchTo(t.to());
}

void Animator::Advance() {
    const AnimatorState* s = CurrentState();
    if (!s) return;
    const double dt = updateInRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Negative speeds count as zero, so time stands still rather than running backwards.
    stateTime_ += dt * std::max(0.0f, speed) * std::max(0.0f, s->speed);
}

void Animator::ShowCurrentFrame() {
    const AnimatorState* s = CurrentState();
    if (!s || !s->animation) return;
    int frame = s->animation->FrameAt(normalizedTime());
    if (frame < 0) return;
    auto* renderer = object().GetComponent<SpriteRenderer>();
    if (!renderer) return;
    const Sprite& sprite = s->animation->frames[frame];
    // Comparing first avoids copying the sprite, with its image name, while the frame has not
    // changed.
    if (!(renderer->sprite == sprite)) renderer->sprite = sprite;
}

// Behaviours in a state, even one not current, keep the Animator running, as they expect their
// update calls; without them it may rest.
AtDistance Animator::atDistance() const {
    if (!controller_) return AtDistance::Rest;
    for (const AnimatorState& s : controller_->states())
        if (!s.behaviours.empty()) return AtDistance::Run;
    return AtDistance::Rest;
}

// Adds the rested time in one step, scaled as in Advance. No transition is taken here; the next
// Update tests them against the new time.
void Animator::OnRestEnd(double restedSeconds) {
    const AnimatorState* s = CurrentState();
    if (!s || updateInRealTime || atDistance() == AtDistance::Run) return;
    stateTime_ += restedSeconds * std::max(0.0f, speed) * std::max(0.0f, s->speed);
}

void Animator::Start() {
    // Set even without a controller, so that a later SetController enters its default state at
    // once.
    started_ = true;
    if (controller_ && current_ < 0) EnterFirstState();
}

void Animator::Update() {
    // With no callback or switch under way, nothing retired is still in use by this Animator, so
    // it can be freed.
    if (busy_ == 0 && !switching_) {
        retired_.clear();
        retiredControllers_.clear();
    }
    if (!controller_) return;
    if (current_ < 0) {
        EnterFirstState();
        if (Gone() || current_ < 0) return;
    }
    // Tested before Advance, so conditions see the time the last frame ended on and the state
    // entered gets this frame's time.
    if (const AnimatorTransition* t = ChooseTransition()) {
        TakeTransition(*t);
        if (Gone() || current_ < 0) return;
    }
    Advance();
    ShowCurrentFrame();
    // Comes last: behaviours see the advanced time and the new sprite, and may switch states
    // without upsetting the steps above.
    Notify(current_, Hook::Update);
}

}  // namespace engine
