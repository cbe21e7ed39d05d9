/*
 * Builds the simulated ad service from its script and look, adds both placements, and only then
 * hands it to the engine. The engine gets a plain pointer while RunAdService keeps ownership, so
 * this object must outlive every use of the service.
 */
#include "app/AdSetup.h"

#include "ads/AdManager.h"
#include "engine/ads.h"

#include <cstdlib>

namespace app {

namespace {

engine::AdLook GameLook() {
    engine::AdLook look;
    look.card = "ui/panel.svg";
    look.picture = "ui/loading_background_2.svg";
    look.figure = "characters/CuteBoy/jump_0.svg";
    look.button = "ui/button_wide.svg";
    look.barBack = "ui/loading_bar_back.svg";
    look.barFill = "ui/loading_bar_fill.svg";
    return look;
}

// A given --ads wins even when its text is empty; the environment is read only without it, and
// with neither the empty text is parsed.
engine::AdScript ScriptOf(const Options& o) {
    std::string text;
    std::string from = "--ads";
    if (o.adsScript) {
        text = *o.adsScript;
    } else if (const char* env = std::getenv(kAdsEnvironmentVariable)) {
        text = env;
        from = kAdsEnvironmentVariable;
    }
    try {
        return engine::AdScript::Parse(text);
    } catch (const engine::AdScriptError& e) {
        // The message starts "ads: "; say where the script came from instead.
        std::string what = e.what();
        // Keeps the message from its colon on: "ads: bad" becomes "--ads: bad" or "HOPVAULT_ADS:
        // bad".
        throw UsageError(from + what.substr(what.find(':')));
    }
}

}  // namespace

RunAdService::RunAdService(const Options& o)
    : service_(std::make_unique<engine::SimulatedAdService>(ScriptOf(o), GameLook())) {
    service_->AddPlacement(ads::kRewardedPlacement);
    service_->AddPlacement(ads::kLevelEndPlacement);
    engine::SetAds(service_.get());
}

// The body runs before service_ is destroyed, so the engine drops its pointer first.
RunAdService::~RunAdService() { engine::SetAds(nullptr); }

}  // namespace app
