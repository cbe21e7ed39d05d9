// An ad network as the game sees it: placements that become ready, one
// advert shown at a time, and what the viewer did, told to listeners.
//
// As with a real network's kit, no answer ever arrives inside the call that
// asked for it: callbacks are queued and delivered by the main loop at the
// start of a later frame, on the main thread (Game.h calls Tick), so a
// listener may call back into the service from any callback.
//
// The rules every service keeps, whatever stands behind it: a show before
// Initialize, of a placement the service does not have, or while another
// advert is on screen is answered by did-error; a show of a placement that
// is not ready is answered by did-finish with Failed.
//
// Every call made and every callback delivered is recorded (frame and
// content) for the snapshots' "ads" section.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class AdResult { Failed, Skipped, Finished };
const char* AdResultName(AdResult r);  // "failed", "skipped", "finished"

class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnAdReady(const std::string& placementId) = 0;
    virtual void OnAdDidStart(const std::string& placementId) = 0;
    virtual void OnAdDidError(const std::string& message) = 0;
    virtual void OnAdDidFinish(const std::string& placementId, AdResult result) = 0;
};

// One call made to the service, or one callback it delivered.
struct AdRecord {
    uint64_t frame;         // Time::frameSerial when it happened
    std::string what;       // "initialize", "show", ... / "ready", "didStart", "didError", "didFinish"
    std::string placement;  // "" when the call or callback names none
    std::string detail;     // the answer of isReady, the result of didFinish, the error's message...
};

// What a service tells of a placement, and of the advert on screen.
struct AdPlacementState {
    std::string id;
    bool ready = false;
    bool loading = false;  // will be ready by itself
    int shows = 0;
    std::string nextOutcome;  // a simulated service's script; "" otherwise
};
struct AdVideoState {
    std::string placement, outcome;
    double elapsed = 0, length = 0;  // real seconds
    bool skipShown = false, closeShown = false;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual const char* kind() const = 0;  // "simulated", "recording", ...

    // The game's calls.
    void Initialize(const std::string& gameId, bool testMode);  // a second call is recorded and ignored
    void AddListener(AdListener* listener);                     // once each
    void RemoveListener(AdListener* listener);                  // before the listener dies
    bool IsReady(const std::string& placementId);
    void Show(const std::string& placementId);

    // The main loop, once a frame, with the frame's real seconds: the service
    // moves on, then every queued callback is delivered in the order queued.
    // Callbacks queued while delivering wait for the next frame.
    void Tick(double realSeconds);
    // An advert covers the screen: the game's controls are not read meanwhile.
    virtual bool covering() const { return false; }
    // The placement being shown, "" when none.
    virtual std::string showing() const = 0;

    bool initialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    size_t listenerCount() const { return listeners_.size(); }

    // For the snapshots.
    const std::vector<AdRecord>& calls() const { return calls_; }
    const std::vector<AdRecord>& delivered() const { return delivered_; }
    virtual std::vector<AdPlacementState> Placements() const = 0;
    virtual std::optional<AdVideoState> Video() const { return std::nullopt; }

protected:
    // What an implementation provides.
    virtual void Started() {}  // Initialize was called
    virtual bool HasPlacement(const std::string& placementId) const = 0;
    virtual bool PlacementReady(const std::string& placementId) const = 0;
    // A ready placement, nothing else on screen: begin the advert.
    virtual void StartShow(const std::string& placementId) = 0;
    virtual void Advance(double realSeconds) { (void)realSeconds; }

    // Queue a callback for the next delivery.
    void PostReady(const std::string& placementId);
    void PostStart(const std::string& placementId);
    void PostError(const std::string& message);
    void PostFinish(const std::string& placementId, AdResult result);

private:
    enum class Kind { Ready, Start, Error, Finish };
    struct Event {
        Kind kind;
        std::string text;  // the placement, or the error's message
        AdResult result = AdResult::Failed;
    };
    void Deliver(const Event& e);
    void Note(std::vector<AdRecord>& list, std::string what, std::string placement = "", std::string detail = "");

    bool initialized_ = false, testMode_ = false;
    std::string gameId_;
    std::vector<AdListener*> listeners_;
    std::deque<Event> queue_;
    std::vector<AdRecord> calls_, delivered_;
};

// The service the game talks to. Until one is set, an inert recording
// service (nothing is ever ready) answers.
AdService& Ads();
void SetAds(AdService* service);  // null: back to the inert one

}  // namespace engine
