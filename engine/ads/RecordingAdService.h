// An ad service that does nothing by itself, for tests: the test decides
// when a placement becomes ready and how the advert on screen ends. Its
// callbacks still arrive only at the next Tick, as a real service's do.
#pragma once

#include "engine/ads/AdService.h"

#include <set>
#include <string>

namespace engine {

class RecordingAdService : public AdService {
public:
    const char* kind() const override { return "recording"; }

    // Readiness: MakeReady queues the ready callback (once per change).
    void MakeReady(const std::string& placementId);
    void MakeUnready(const std::string& placementId) { ready_.erase(placementId); }
    // Ends the advert on screen (nothing when none is).
    void EndShow(AdResult result);
    // The service reports an error.
    void ReportError(const std::string& message) { PostError(message); }

    std::string showing() const override { return showing_; }
    int shows() const { return shows_; }
    std::vector<AdPlacementState> Placements() const override;

protected:
    bool HasPlacement(const std::string&) const override { return true; }
    bool PlacementReady(const std::string& placementId) const override { return ready_.count(placementId) > 0; }
    void StartShow(const std::string& placementId) override;

private:
    std::set<std::string> ready_;
    std::string showing_;
    int shows_ = 0;
};

}  // namespace engine
