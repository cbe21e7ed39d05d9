/*
 * Shows a rewarded video on request and pays once the service reports it finished. Awake decides
 * which adapter stays, Start wires the button and registers for the callbacks, and from then on
 * the service drives the work: readiness enables the button, and a finished video leads through
 * OnAdDidFinish to PayReward. PayReward looks at TypeOfReward after the video, not when it is
 * requested, so whatever it holds then decides the payment. coinGiven is static and blocks further
 * videos whichever reward type is set.
 */
#include "ads/AdManager.h"

#include "engine/store.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "progress/Balance.h"
#include "progress/ProgressKeys.h"

namespace ads {

bool AdManager::coinGiven = false;
engine::Ref<AdManager> AdManager::_instance;

namespace {
// The static inside the function is built on first use, so SetLevelCoins does not depend on the
// order in which files set up their statics.
std::function<int32_t()>& LevelCoins() {
    static std::function<int32_t()> coins;
    return coins;
}
}  // namespace

void SetLevelCoins(std::function<int32_t()> coins) { LevelCoins() = std::move(coins); }

// Covers an adapter destroyed without OnDestroy; after OnDestroy the flag is false, so the
// listener is not removed twice.
AdManager::~AdManager() {
    if (listening_) engine::Ads().RemoveListener(this);
}

void AdManager::Fields(engine::FieldVisitor& v) {
    v.Field("gameId", gameId);
    v.Shown("myButton", myButton.get());
    v.Field("myPlacementId", myPlacementId);
    v.Field("TypeOfReward", TypeOfReward);
}

void AdManager::ListStatics(engine::FieldVisitor& v) {
    v.Field("coinGiven", coinGiven);
    v.Shown("_instance", _instance.get());
}

void AdManager::ResetStatics() {
    coinGiven = false;
    _instance.Reset();
}

void AdManager::Awake() {
    if (_instance && _instance.get() != this) {
        // If Start still runs on the duplicate, this mark makes it return before it touches the
        // button or the service.
        duplicate_ = true;
        scene().Destroy(&object());
        return;
    }
    _instance.Reset(this);
    object().KeepAcrossLoads();
}

void AdManager::Start() {
    if (duplicate_) return;
    myButton.Reset(object().GetComponent<engine::Button>());
    if (myButton) {
        myButton->interactable = engine::Ads().IsReady(myPlacementId);
        engine::Ref<AdManager> self(this);
        // The button's earlier handler moves into the new one and runs first, so it can still set
        // TypeOfReward before the video is requested.
        myButton->onClick = [before = std::move(myButton->onClick), self] {
            if (before) before();
            if (auto* m = self.get()) m->ShowRewardedVideo();
        };
    }
    // Listening starts before Initialize, so a callback sent during initialisation finds its
    // listener.
    engine::Ads().AddListener(this);
    listening_ = true;
    engine::Ads().Initialize(gameId, true);
}

void AdManager::OnDestroy() {
    if (listening_) engine::Ads().RemoveListener(this);
    listening_ = false;
}

void AdManager::ShowRewardedVideo() {
    if (!coinGiven) engine::Ads().Show(myPlacementId);
}

// On a phone the platform hands the text to the system's toast; on a
// desktop the game draws it.
void AdManager::_ShowAndroidToastMessage(const std::string& message) {
    engine::platform::Toast(message, engine::ToastLength::Short);
}

void AdManager::OnAdReady(const std::string& placementId) {
    if (placementId == myPlacementId && myButton) myButton->interactable = true;
}

void AdManager::OnAdDidStart(const std::string&) {}

void AdManager::OnAdDidError(const std::string&) { _ShowAndroidToastMessage(kNotReadyToast); }

void AdManager::OnAdDidFinish(const std::string& placementId, engine::AdResult result) {
    if (placementId != myPlacementId) return;  // the level-end interstitial pays nothing
    switch (result) {
        case engine::AdResult::Failed:
            engine::platform::LogWarning(kFailedWarning);
            _ShowAndroidToastMessage(kNotReadyToast);
            break;
        case engine::AdResult::Skipped: _ShowAndroidToastMessage(kWatchToTheEndToast); break;
        case engine::AdResult::Finished:
            engine::platform::LogInfo(TypeOfReward);
            PayReward();
            break;
    }
}

void AdManager::PayReward() {
    auto& store = engine::Store();
    if (TypeOfReward == kFreeCoins) {
        progress::ChangeBalance(store, progress::kCoins, progress::kCoinsDefault, kFreeCoinsAmount);
    } else if (TypeOfReward == kFreeDiamonds) {
        progress::ChangeBalance(store, progress::kDiamonds, progress::kDiamondsDefault, kFreeDiamondsAmount);
    } else if (TypeOfReward == kLevelCompleteCoinsx2) {
        // The first call fetches the stored function and the second runs it; running an empty
        // std::function would throw, hence the test. A level with 37 coins passes on 37.
        const int32_t coins = LevelCoins() ? LevelCoins()() : 0;
        progress::ChangeBalance(store, progress::kCoins, progress::kCoinsDefault, coins);
        coinGiven = true;
    }
}

engine::Object& CreateAdManagerObject(engine::Scene& scene) {
    engine::Object& o = scene.CreateObject("AdManager");
    o.AddComponent<AdManager>();
    return o;
}

}  // namespace ads
