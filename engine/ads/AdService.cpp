/*
 * Keeps the rules common to every ad service and leaves the adverts themselves to virtual methods.
 * Show answers by queueing events, never by calling back; Tick lets the implementation advance,
 * then hands the queued events to the listeners. Until Initialize has run, IsReady is false and
 * Show posts an error. Ads returns the service given to SetAds, or a shared inert one.
 */
#include "engine/ads/AdService.h"

#include "engine/ads/RecordingAdService.h"
#include "engine/base.h"

#include <algorithm>

namespace engine {

namespace {

AdService* current = nullptr;

AdService& Inert() {
    static RecordingAdService inert;
    return inert;
}

}  // namespace

const char* AdResultName(AdResult r) {
    switch (r) {
        case AdResult::Failed: return "failed";
        case AdResult::Skipped: return "skipped";
        case AdResult::Finished: return "finished";
    }
    return "failed";
}

AdService& Ads() { return current ? *current : Inert(); }
// Takes no ownership: the service must stay alive until another or null is set.
void SetAds(AdService* service) { current = service; }

void AdService::Note(std::vector<AdRecord>& list, std::string what, std::string placement, std::string detail) {
    list.push_back({Time::frameSerial(), std::move(what), std::move(placement), std::move(detail)});
}

void AdService::Initialize(const std::string& gameId, bool testMode) {
    Note(calls_, "initialize", "", gameId + (testMode ? " (test mode)" : ""));
    if (initialized_) return;
    // Set before Started runs, as are the id and mode, so an implementation can read them there.
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    Started();
}

void AdService::AddListener(AdListener* listener) {
    Note(calls_, "addListener");
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void AdService::RemoveListener(AdListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    Note(calls_, "removeListener");
    listeners_.erase(it);
}

bool AdService::IsReady(const std::string& placementId) {
    bool ready = initialized_ && HasPlacement(placementId) && PlacementReady(placementId);
    Note(calls_, "isReady", placementId, ready ? "true" : "false");
    return ready;
}

void AdService::Show(const std::string& placementId) {
    Note(calls_, "show", placementId);
    if (!initialized_)
        return PostError("the ad service was asked to show \"" + placementId + "\" before it was initialised");
    if (!HasPlacement(placementId)) return PostError("no placement named \"" + placementId + "\"");
    if (!showing().empty()) return PostError("\"" + showing() + "\" is still on screen");
    // Tested last, so asking for an unready placement while another advert shows gets the error,
    // not a Failed finish.
    if (!PlacementReady(placementId)) return PostFinish(placementId, AdResult::Failed);
    StartShow(placementId);
}

void AdService::PostReady(const std::string& p) { queue_.push_back({Kind::Ready, p}); }
void AdService::PostStart(const std::string& p) { queue_.push_back({Kind::Start, p}); }
void AdService::PostError(const std::string& m) { queue_.push_back({Kind::Error, m}); }
void AdService::PostFinish(const std::string& p, AdResult r) { queue_.push_back({Kind::Finish, p, r}); }

void AdService::Tick(double realSeconds) {
    // Runs before the swap, so what it posts goes out in this same Tick.
    Advance(realSeconds);
    std::deque<Event> due;
    // Callbacks may post while the loop runs. That lands in the emptied queue_, so the loop
    // neither walks a changing deque nor runs forever when a listener calls Show from each error.
    due.swap(queue_);
    for (const Event& e : due) Deliver(e);
}

void AdService::Deliver(const Event& e) {
    switch (e.kind) {
        case Kind::Ready: Note(delivered_, "ready", e.text); break;
        case Kind::Start: Note(delivered_, "didStart", e.text); break;
        case Kind::Error: Note(delivered_, "didError", "", e.text); break;
        case Kind::Finish: Note(delivered_, "didFinish", e.text, AdResultName(e.result)); break;
    }
    // A listener may remove itself or another one from its callback.
    const std::vector<AdListener*> to = listeners_;
    for (AdListener* l : to) {
        // The copy may still hold a listener removed by an earlier callback, perhaps destroyed by
        // now, so the pointer is looked up before use. One added meanwhile waits for the next
        // event.
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        switch (e.kind) {
            case Kind::Ready: l->OnAdReady(e.text); break;
            case Kind::Start: l->OnAdDidStart(e.text); break;
            case Kind::Error: l->OnAdDidError(e.text); break;
            case Kind::Finish: l->OnAdDidFinish(e.text, e.result); break;
        }
    }
}

}  // namespace engine
