/*
 * Holds the ready placements and the id on screen, which a test changes by hand, and posts the
 * resulting events through the base class.
 */
#include "engine/ads/RecordingAdService.h"

namespace engine {

void RecordingAdService::MakeReady(const std::string& placementId) {
    if (ready_.insert(placementId).second) PostReady(placementId);
}

std::vector<AdPlacementState> RecordingAdService::Placements() const {
    std::vector<AdPlacementState> out;
    for (const auto& id : ready_) out.push_back({id, true, false, 0, ""});
    return out;
}

void RecordingAdService::StartShow(const std::string& placementId) {
    // ready_ is left alone, so the placement stays ready until MakeUnready.
    showing_ = placementId;
    ++shows_;
    PostStart(placementId);
}

void RecordingAdService::EndShow(AdResult result) {
    if (showing_.empty()) return;
    PostFinish(showing_, result);
    showing_.clear();
}

}  // namespace engine
