/*
 * Plays scripted adverts on a clock. Load starts a placement's countdown, Advance runs it down and
 * posts the ready event, and StartShow takes the next scripted outcome and fills video_. Advance
 * or a button press then ends the advert through End, which posts the result and loads the
 * placement again. While video_ holds a value, the audio sources stay interrupted.
 */
#include "engine/ads/SimulatedAdService.h"

#include "engine/audio.h"
#include "engine/core.h"
#include "engine/base.h"

namespace engine {

namespace {
constexpr double kSlack = 1e-6;  // frame lengths add up to a hair under whole seconds
}

SimulatedAdService::SimulatedAdService(AdScript script, AdLook look)
    : script_(std::move(script)), look_(std::move(look)) {
    for (const auto& [name, plan] : script_.placements) placements_[name].plan = plan;
}

SimulatedAdService::~SimulatedAdService() {
    // The interrupted flag is shared by all sources, so it would outlive a service destroyed
    // during an advert and keep the game silent.
    if (video_) AudioSource::SetInterrupted(false);
}

void SimulatedAdService::AddPlacement(const std::string& placementId) {
    auto [it, fresh] = placements_.try_emplace(placementId);
    if (!fresh) return;
    it->second.plan = script_.PlanFor(placementId);
    // Before initialising nothing loads here; Started loads every placement known by then.
    if (initialized()) Load(it->second);
}

void SimulatedAdService::Started() {
    for (auto& [name, p] : placements_) Load(p);
}

AdOutcome SimulatedAdService::NextOutcome(const Placement& p) const {
    // The list repeats: with two outcomes, turn 3 picks index 1. An empty list means Finish.
    return p.plan.outcomes.empty() ? AdOutcome::Finish : p.plan.outcomes[p.turn % p.plan.outcomes.size()];
}

void SimulatedAdService::Load(Placement& p) {
    p.ready = false;
    // -1 stops the countdown in Advance, and turn moves on only in StartShow, so Never is not
    // passed by waiting.
    p.readyIn = NextOutcome(p) == AdOutcome::Never ? -1 : p.plan.readySeconds;
}

bool SimulatedAdService::PlacementReady(const std::string& placementId) const {
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.ready;
}

void SimulatedAdService::StartShow(const std::string& placementId) {
    Placement& p = placements_.at(placementId);
    const AdOutcome outcome = NextOutcome(p);
    ++p.turn;
    ++p.shows;
    p.ready = false;
    if (outcome == AdOutcome::Error) {
        PostError("the video of \"" + placementId + "\" could not be played");
        // An advert that could not be played has still used its turn, so this loads for the
        // outcome after it.
        Load(p);
        return;
    }
    video_.emplace(Playing{placementId, outcome, p.plan.videoSeconds, 0, Time::frameSerial(), nullptr});
    // Without a scene there is no overlay, and the advert runs on its clock alone.
    if (Game* game = Game::Current(); game && game->hasScene())
        video_->overlay = std::make_unique<AdOverlay>(
            game->scene(), look_, testMode() ? "TEST ADVERT" : "ADVERT", [this] { PressSkip(); },
            [this] { PressClose(); });
    ShowOnOverlay();
    AudioSource::SetInterrupted(true);
    PostStart(placementId);
}

void SimulatedAdService::ShowOnOverlay() {
    if (!video_ || !video_->overlay) return;
    const Playing& v = *video_;
    v.overlay->Show(v.elapsed, v.length, v.elapsed + kSlack >= skipAfterSeconds, v.elapsed + kSlack >= v.length);
}

void SimulatedAdService::PressSkip() {
    if (!video_) return;
    const double e = video_->elapsed + kSlack;
    if (e >= skipAfterSeconds && e < video_->length) End(AdResult::Skipped);
}

void SimulatedAdService::PressClose() {
    if (video_ && video_->elapsed + kSlack >= video_->length) End(AdResult::Finished);
}

void SimulatedAdService::End(AdResult result) {
    // Moved out first, because the placement name is still needed after video_ is emptied. Callers
    // must have checked that video_ holds a value.
    Playing v = std::move(*video_);
    video_.reset();
    v.overlay.reset();
    AudioSource::SetInterrupted(false);
    PostFinish(v.placement, result);
    Load(placements_.at(v.placement));
}

void SimulatedAdService::Advance(double realSeconds) {
    for (auto& [name, p] : placements_) {
        if (p.readyIn < 0) continue;
        p.readyIn -= realSeconds;
        if (p.readyIn > kSlack) continue;
        // Back to not loading, or PostReady would repeat each frame.
        p.readyIn = -1;
        p.ready = true;
        PostReady(name);
    }
    if (!video_) return;
    // The clock starts in the frame after the show, as a sound's does.
    if (Time::frameSerial() != video_->startFrame) video_->elapsed += realSeconds;
    const double e = video_->elapsed + kSlack;
    switch (video_->outcome) {
        case AdOutcome::Skip:
            // With the default 2 s, a 1 s video never opens this window and ends as finished
            // instead.
            if (e >= skipAfterSeconds && e < video_->length) return End(AdResult::Skipped);
            break;
        case AdOutcome::Fail:
            if (e >= video_->length / 2) return End(AdResult::Failed);
            break;
        default: break;
    }
    // With the default end card, a 10 s video left alone closes at 13 s.
    if (e >= video_->length + endCardSeconds) return End(AdResult::Finished);
    ShowOnOverlay();
}

std::vector<AdPlacementState> SimulatedAdService::Placements() const {
    std::vector<AdPlacementState> out;
    for (const auto& [name, p] : placements_)
        out.push_back({name, p.ready, p.readyIn >= 0, p.shows, AdOutcomeName(NextOutcome(p))});
    return out;
}

std::optional<AdVideoState> SimulatedAdService::Video() const {
    if (!video_) return std::nullopt;
    const Playing& v = *video_;
    return AdVideoState{v.placement,
                        AdOutcomeName(v.outcome),
                        v.elapsed,
                        v.length,
                        v.elapsed + kSlack >= skipAfterSeconds && v.elapsed + kSlack < v.length,
                        v.elapsed + kSlack >= v.length};
}

}  // namespace engine
