/*
 * Posts the ready, start and finish events of an ad show on request.
 */
#include "engine/RecordingAdService.h"

namespace engine {

void RecordingAdService::MakeReady(const std::string& placementId) {
    // An id already in the set posts no second ready event.
    if (ready_.insert(placementId).second) PostReady(placementId);
}

void RecordingAdService::StartShow(const std::string& placementId) {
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
