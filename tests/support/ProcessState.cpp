// Every test starts from the same process-wide state, whatever ran before it
// in this process (CTest runs each test alone, but a plain run of the test
// binary, filtered or shuffled, runs them all in one).
#include "ads/AdManager.h"
#include "app/Content.h"
#include "engine/audio.h"
#include "engine/http.h"
#include "engine/platform.h"
#include "engine/ads.h"
#include "engine/base.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ResetProcessState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        engine::AudioSource::SetGlobalPause(false);
        engine::AudioSource::SetInterrupted(false);
        engine::Time::SetTimeScale(1);
        engine::platform::InstallRecording();  // nothing recorded, the default clock, no quit asked
        app::UseContent(HOPVAULT_SOURCE_DIR);  // the game's pictures and fonts, as the program sets them
        // A fresh ad service that nothing has called yet, and no adapter.
        ads = std::make_unique<engine::RecordingAdService>();
        engine::SetAds(ads.get());
        ads::AdManager::ResetStatics();
        engine::http::InstallRecording();  // no network, no requests recorded
    }
    std::unique_ptr<engine::RecordingAdService> ads;
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetProcessState);
    return true;
}();

}  // namespace
