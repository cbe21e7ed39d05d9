// The desktop's ad service: there is no ad network on a desktop, so this
// one behaves like one. Placements become ready a while after initialising
// and again after each advert; an advert covers the screen (AdOverlay),
// takes all input, holds the game's sound and runs on real time, so a
// paused game does not stop it. (Real time is what the main loop passes a
// frame: the fixed frame length in headless runs, which keeps them
// reproducible.) What happens to each advert is scripted per placement
// (AdScript.h); with no script every placement is ready after a second and
// its video is watched to the end.
//
// The viewer: Skip shows after skipAfterSeconds and ends the advert as
// skipped; Close shows when the video has run its length and ends it as
// finished; left alone, the end card closes itself after endCardSeconds.
#pragma once

#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdScript.h"
#include "engine/ads/AdService.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class SimulatedAdService : public AdService {
public:
    explicit SimulatedAdService(AdScript script = {}, AdLook look = {});
    ~SimulatedAdService() override;
    const char* kind() const override { return "simulated"; }

    // The placements the game's account has (those named by the script
    // exist too). One added after initialising starts loading at once.
    void AddPlacement(const std::string& placementId);

    bool covering() const override { return video_.has_value(); }
    std::string showing() const override { return video_ ? video_->placement : ""; }
    // The viewer's two buttons (the overlay's, or called directly).
    void PressSkip();
    void PressClose();
    // Seconds into the advert on screen (0 when none).
    double elapsed() const { return video_ ? video_->elapsed : 0; }
    std::vector<AdPlacementState> Placements() const override;
    std::optional<AdVideoState> Video() const override;

    double skipAfterSeconds = 2;
    double endCardSeconds = 3;

protected:
    void Started() override;
    bool HasPlacement(const std::string& placementId) const override { return placements_.count(placementId) > 0; }
    bool PlacementReady(const std::string& placementId) const override;
    void StartShow(const std::string& placementId) override;
    void Advance(double realSeconds) override;

private:
    struct Placement {
        AdPlan plan;
        size_t turn = 0;  // index of the next advert's outcome
        bool ready = false;
        double readyIn = -1;  // seconds until ready; < 0: not loading
        int shows = 0;
    };
    struct Playing {
        std::string placement;
        AdOutcome outcome;
        double length, elapsed = 0;
        uint64_t startFrame;
        std::unique_ptr<AdOverlay> overlay;
    };
    AdOutcome NextOutcome(const Placement& p) const;
    void Load(Placement& p);
    void End(AdResult result);
    void ShowOnOverlay();

    AdScript script_;
    AdLook look_;
    std::map<std::string, Placement> placements_;
    std::optional<Playing> video_;
};

}  // namespace engine
