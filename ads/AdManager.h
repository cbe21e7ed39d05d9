// The ad adapter: the one object that connects the game to the ad service.
// It initialises the service, shows a rewarded video when the player asks
// for one, pays the reward into the progress store once the video has been
// watched to the end, and tells the player in a toast when a video failed
// or was skipped.
//
// One adapter lives at a time: the first one created survives every scene
// load, and an adapter made by a later scene removes itself at once (so the
// first keeps its reward type and its place as the service's listener).
// Others find it by its object name, "AdManager".
#pragma once

#include "engine/ads.h"
#include "engine/core.h"
#include "engine/base.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Button;
class Scene;
}  // namespace engine

namespace ads {

// The placements of the game's account at the ad service.
inline constexpr const char* kRewardedPlacement = "rewardedVideo";
inline constexpr const char* kLevelEndPlacement = "video";  // the interstitial after some levels

// The reward types a caller sets before asking for a video.
inline constexpr const char* kFreeCoins = "FreeCoins";
inline constexpr const char* kFreeDiamonds = "FreeDiamonds";
inline constexpr const char* kLevelCompleteCoinsx2 = "LevelCompleteCoinsx2";
inline constexpr int32_t kFreeCoinsAmount = 500;
inline constexpr int32_t kFreeDiamondsAmount = 1;

// What the player is told.
inline constexpr const char* kNotReadyToast = "Ad not ready.. Please wait a second";
inline constexpr const char* kWatchToTheEndToast = "Please watch the ad until the end to get the reward";
inline constexpr const char* kFailedWarning = "The ad did not finish due to an error.";

class AdManager : public engine::Behaviour, public engine::AdListener {
public:
    ~AdManager() override;
    const char* TypeName() const override { return "AdManager"; }
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Asks the service for the rewarded placement unless the doubled coins
    // of this level were already paid. Callers set TypeOfReward first.
    void ShowRewardedVideo();
    void SelectTypeOfReward(const std::string& type) { TypeOfReward = type; }
    // A short notice to the player through the platform's toast.
    static void _ShowAndroidToastMessage(const std::string& message);

    // The service's callbacks.
    void OnAdReady(const std::string& placementId) override;
    void OnAdDidStart(const std::string& placementId) override;
    void OnAdDidError(const std::string& message) override;
    void OnAdDidFinish(const std::string& placementId, engine::AdResult result) override;

    std::string gameId = kDefaultGameId;
    engine::Ref<engine::Button> myButton;
    std::string myPlacementId = kRewardedPlacement;
    std::string TypeOfReward;

    // The game's identifier at the ad service (a setting of the account).
    static constexpr const char* kDefaultGameId = "hopvault-desktop";

    // The doubled coins of this level were paid: no rewarded video until
    // the menu starts or the level is left or restarted.
    static bool coinGiven;
    static AdManager* Instance() { return _instance.get(); }
    static void ResetStatics();  // as at the start of the game (tests)
    static void ListStatics(engine::FieldVisitor& v);

private:
    void PayReward();
    static engine::Ref<AdManager> _instance;
    bool duplicate_ = false;
    bool listening_ = false;
};

// The coins of the level being played, which the doubled-coins reward pays
// once more. The level sets it when it registers (the ads know no level);
// unset, the reward pays nothing.
void SetLevelCoins(std::function<int32_t()> coins);

// Adds the scene's "AdManager" object (one per menu and level scene; all but
// the first of the run remove themselves).
engine::Object& CreateAdManagerObject(engine::Scene& scene);

}  // namespace ads
