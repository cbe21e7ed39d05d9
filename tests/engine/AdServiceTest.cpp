// The ad services: the rules every service keeps (answers only at a later
// frame, errors for shows it cannot make), the simulated service's
// placements, outcomes, overlay and real-time clock, and its script.
#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::AdOutcome;
using engine::AdResult;

namespace {

// Writes every callback as one line: "ready rewardedVideo", "finish video skipped"...
class Calls : public engine::AdListener {
public:
    void OnAdReady(const std::string& p) override { lines.push_back("ready " + p); }
    void OnAdDidStart(const std::string& p) override { lines.push_back("start " + p); }
    void OnAdDidError(const std::string& m) override { lines.push_back("error " + m); }
    // The result becomes part of the line, so one string comparison checks the placement, its
    // outcome and the order of the callbacks together.
    void OnAdDidFinish(const std::string& p, AdResult r) override {
        lines.push_back("finish " + p + " " + engine::AdResultName(r));
    }
    // Empties the list as it returns it, so each expectation sees just the callbacks since the
    // last Take. Tests that must show that nothing arrived look at `lines` directly instead.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    // The lines other than ready callbacks.
    std::vector<std::string> TakeAnswers() {
        // Ready lines are dropped for good, because Take has already emptied the list. The rfind
        // from position 0 matches only at the start of a line, so a line that merely contains the
        // word further on is kept.
        std::vector<std::string> out;
        for (auto& l : Take())
            if (l.rfind("ready", 0) != 0) out.push_back(l);
        return out;
    }
    std::vector<std::string> lines;
};

using Lines = std::vector<std::string>;

}  // namespace

// Walks one service through its three refusals: shown before it is initialised, shown while not
// ready, and shown twice. Each time the list must still be empty right after Show, and the answer
// comes with the next Tick.
TEST(AdServiceRules, NothingIsAnsweredInsideShowAndShowsThatCannotBeMadeAreRefused) {
    engine::RecordingAdService service;
    Calls calls;
    service.AddListener(&calls);
    service.Show("rewardedVideo");
    EXPECT_TRUE(calls.lines.empty());
    service.Tick(0.016);
    EXPECT_EQ(calls.Take(),
              Lines{"error the ad service was asked to show \"rewardedVideo\" before it was initialised"});

    service.Initialize("game", true);
    // A show that is merely not ready ends in "finish ... failed" rather than an error, so a
    // caller waiting for the finish callback gets one.
    service.Show("rewardedVideo");  // not ready
    EXPECT_TRUE(calls.lines.empty());
    service.Tick(0.016);
    EXPECT_EQ(calls.Take(), Lines{"finish rewardedVideo failed"});

    service.MakeReady("rewardedVideo");
    service.Show("rewardedVideo");
    // The second show must not disturb the first. The one Tick then delivers all three callbacks
    // in the order they were caused: ready, start, error.
    service.Show("rewardedVideo");  // while the first is on screen
    EXPECT_TRUE(calls.lines.empty());
    service.Tick(0.016);
    // The parentheses around Lines{...} are needed: without them the macro would take the commas
    // between the braces as separators of its own arguments.
    EXPECT_EQ(calls.Take(),
              (Lines{"ready rewardedVideo", "start rewardedVideo", "error \"rewardedVideo\" is still on screen"}));
}

TEST(AdServiceRules, AListenerMayLeaveOrShowAgainFromItsCallbackAndTheAnswerWaitsForTheNextFrame) {
    engine::RecordingAdService service;
    service.Initialize("game", true);
    // Both local listeners record the callback through Calls and then act on the service from
    // inside it, while the service is still going through its listeners.
    struct ShowsOnReady : Calls {
        engine::AdService* service = nullptr;
        void OnAdReady(const std::string& p) override {
            Calls::OnAdReady(p);
            service->Show(p);
        }
    } first;
    first.service = &service;
    struct LeavesAtOnce : Calls {
        engine::AdService* service = nullptr;
        void OnAdReady(const std::string& p) override {
            Calls::OnAdReady(p);
            service->RemoveListener(this);
        }
    } second;
    second.service = &service;
    // The listener that removes itself stands before the other one. If the removal shifted the
    // list under the running loop, `first` would be passed over and its "ready video" would be
    // missing.
    service.AddListener(&second);
    service.AddListener(&first);
    // A second entry would show up twice below: as a doubled "ready video" line, and as a count of
    // 2 after `second` has left.
    service.AddListener(&first);  // once only
    service.MakeReady("video");
    service.Tick(0.016);
    EXPECT_EQ(first.Take(), Lines{"ready video"});
    EXPECT_EQ(second.Take(), Lines{"ready video"});
    EXPECT_EQ(service.listenerCount(), 1u);
    // The show made inside the ready callback was not answered in that same Tick; its start comes
    // only now. The listener that left hears nothing of it.
    service.Tick(0.016);
    EXPECT_EQ(first.Take(), Lines{"start video"});
    EXPECT_TRUE(second.lines.empty());
}

namespace {

// A running game with the simulated service installed and a listener.
class SimulatedAds : public ::testing::Test {
protected:
    // Has to run before anything else touches service_, which is empty until then. The listener is
    // added before Initialize so that it can't miss the first ready callback. Tests never call
    // Tick themselves: once the service is installed with SetAds, the game's frames drive it.
    void Use(const std::string& script) {
        service_.emplace(engine::AdScript::Parse(script));
        service_->AddPlacement("rewardedVideo");
        service_->AddPlacement("video");
        engine::SetAds(&*service_);
        service_->AddListener(&calls_);
        service_->Initialize("game", true);
    }
    // SetAds was given a plain pointer into service_. Members are destroyed in reverse order, so
    // the service goes before the game does; the pointer has to be withdrawn first.
    void TearDown() override { engine::SetAds(nullptr); }
    void Frames(int n) { game_.Frames(n); }
    // Frames until a callback arrives (at most `limit`); the frames run.
    int FramesUntilCallback(int limit = 2000) {
        int n = 0;
        while (calls_.lines.empty() && n < limit) {
            game_.Frames(1);
            ++n;
        }
        return n;
    }
    engine::Object* Overlay() { return game_.scene().Find("AdOverlay"); }
    bool Shown(const char* name) { return game_.scene().Find(name) != nullptr; }

    testing_support::TestGame game_;
    std::optional<engine::SimulatedAdService> service_;
    Calls calls_;
};

}  // namespace

// Follows one advert through its default timing at 60 frames a second: ready after 60 frames,
// skippable from frame 120 after the show, end card at 300, closed at 480, and the placement ready
// again 60 frames later.
TEST_F(SimulatedAds, WithNoScriptAPlacementIsReadyAfterOneSecondAndItsVideoIsWatchedToTheEnd) {
    Use("");
    EXPECT_EQ(FramesUntilCallback(), 60);
    EXPECT_EQ(calls_.Take(), (Lines{"ready rewardedVideo", "ready video"}));
    EXPECT_TRUE(service_->IsReady("video"));

    service_->Show("video");
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(FramesUntilCallback(), 1);
    EXPECT_EQ(calls_.Take(), Lines{"start video"});
    EXPECT_FALSE(service_->IsReady("video"));  // a placement is used up by its advert

    // With the frame that brought the start callback this makes 119 frames, one short of the 2
    // seconds after which skipping is allowed.
    Frames(118);
    EXPECT_FALSE(Shown("AdSkipButton"));
    Frames(1);  // 2 s in: the clock counts from the frame after the show
    EXPECT_TRUE(Shown("AdSkipButton"));
    Frames(180);  // 5 s: the end card
    EXPECT_FALSE(Shown("AdSkipButton"));
    EXPECT_TRUE(Shown("AdCloseButton"));
    EXPECT_TRUE(calls_.lines.empty());
    EXPECT_EQ(FramesUntilCallback(), 180);  // left alone, it closes itself 3 s later
    EXPECT_EQ(calls_.Take(), Lines{"finish video finished"});
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(FramesUntilCallback(), 60);  // the next advert of the placement
    EXPECT_EQ(calls_.Take(), Lines{"ready video"});
}

struct OutcomeCase {
    const char* name;
    const char* script;
    // Counted exactly, so an advert that ends one frame early or late fails the case.
    int framesToAnswer;  // from the show to the advert's last callback
    Lines answer;
};

class SimulatedOutcomes : public SimulatedAds, public ::testing::WithParamInterface<OutcomeCase> {};

// The first 60 frames cover the default ready time of one second, and Take throws the ready lines
// away. The loop then gathers callbacks until as many have come as the case expects; the cap of
// 2000 frames ends it when one is missing. The overlay must be gone in the very frame of the last
// callback.
TEST_P(SimulatedOutcomes, EachScriptedOutcomeEndsTheAdvertItsOwnWay) {
    const OutcomeCase& c = GetParam();
    Use(c.script);
    Frames(60);
    calls_.Take();
    service_->Show("rewardedVideo");
    int frames = 0;
    Lines got;
    while (got.size() < c.answer.size() && frames < 2000) {
        Frames(1);
        ++frames;
        for (auto& l : calls_.Take()) got.push_back(l);
    }
    EXPECT_EQ(got, c.answer);
    EXPECT_EQ(frames, c.framesToAnswer);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_FALSE(service_->covering());
}

// The frame counts follow from the script. A finished video adds the 3 s end card: 4 + 3 = 7 s,
// and 1.5 + 3 = 4.5 s or 270 frames for the one too short to reach the skip point at 2 s. A
// failure comes at half the length, 6 / 2 = 3 s. An error and a refused show are answered in the
// next frame.
INSTANTIATE_TEST_SUITE_P(Outcomes, SimulatedOutcomes,
                         ::testing::Values(OutcomeCase{"Finish",
                                                       "rewardedVideo:outcomes=finish,length=4",
                                                       7 * 60,
                                                       {"start rewardedVideo", "finish rewardedVideo finished"}},
                                           OutcomeCase{"SkipAsSoonAsAllowed",
                                                       "rewardedVideo:outcomes=skip",
                                                       2 * 60,
                                                       {"start rewardedVideo", "finish rewardedVideo skipped"}},
                                           OutcomeCase{"AVideoTooShortToSkipIsWatched",
                                                       "rewardedVideo:outcomes=skip,length=1.5",
                                                       270,
                                                       {"start rewardedVideo", "finish rewardedVideo finished"}},
                                           OutcomeCase{"FailHalfway",
                                                       "rewardedVideo:outcomes=fail,length=6",
                                                       3 * 60,
                                                       {"start rewardedVideo", "finish rewardedVideo failed"}},
                                           OutcomeCase{"ErrorInsteadOfAVideo",
                                                       "rewardedVideo:outcomes=error",
                                                       1,
                                                       {"error the video of \"rewardedVideo\" could not be played"}},
                                           OutcomeCase{"NeverReadySoTheShowFails",
                                                       "rewardedVideo:outcomes=never",
                                                       1,
                                                       {"finish rewardedVideo failed"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each placement steps through its own list of outcomes. The third rewardedVideo advert is back at
// "skip", while video starts at its own first entry although three adverts have already run. Its
// length and ready time still come from the star rule.
TEST_F(SimulatedAds, OutcomesComeInTurnRoundAndRoundAndANeverStopsThePlacementForGood) {
    Use("*:outcomes=skip+finish,length=2.5,ready=0.5;video:outcomes=finish+never");
    auto watch = [&](const char* placement) {
        // Half a second, the scripted ready time, so the placement is ready again after its
        // previous advert.
        Frames(30);
        calls_.Take();
        EXPECT_TRUE(service_->IsReady(placement)) << placement;
        service_->Show(placement);
        Lines got;
        for (int i = 0; i < 1000 && (got.empty() || got.back().rfind("finish", 0) != 0); ++i) {
            Frames(1);
            for (auto& l : calls_.Take())
                if (l.rfind("ready", 0) != 0) got.push_back(l);
        }
        return got.back();
    };
    EXPECT_EQ(watch("rewardedVideo"), "finish rewardedVideo skipped");
    EXPECT_EQ(watch("rewardedVideo"), "finish rewardedVideo finished");
    EXPECT_EQ(watch("rewardedVideo"), "finish rewardedVideo skipped");
    EXPECT_EQ(watch("video"), "finish video finished");
    // Ten seconds, twenty times the ready time: the turn has reached "never" and stays there.
    Frames(600);
    EXPECT_FALSE(service_->IsReady("video"));
}

TEST_F(SimulatedAds, TheViewersButtonsSkipOnlyOnceAllowedAndCloseOnlyAtTheEnd) {
    Use("*:ready=0,length=3");
    Frames(1);
    calls_.Take();
    service_->Show("rewardedVideo");
    // One second in, with skipping allowed from 2 s and closing from the end at 3 s, so both
    // presses below must be ignored and only the start is heard.
    Frames(60);
    service_->PressSkip();  // 1 s in: not yet
    service_->PressClose();
    Frames(1);
    EXPECT_EQ(calls_.TakeAnswers(), Lines{"start rewardedVideo"});
    // Now 121 frames have passed since the show, just beyond the 2 s mark, so the skip button
    // exists. Clicking it goes the viewer's way through the overlay, and the answer still waits
    // for the next frame.
    Frames(60);
    auto* skip = game_.scene().Find("AdSkipButton")->GetComponent<engine::Button>();
    EXPECT_TRUE(skip->Click());
    Frames(1);
    EXPECT_EQ(calls_.TakeAnswers(), Lines{"finish rewardedVideo skipped"});

    Frames(1);
    calls_.Take();
    service_->Show("rewardedVideo");
    // 180 frames are the full 3 s of video. The close button has taken the skip button's place,
    // and pressing it ends the advert without waiting for the end card to close itself.
    Frames(180);
    EXPECT_EQ(game_.scene().Find("AdSkipButton"), nullptr);
    EXPECT_TRUE(game_.scene().Find("AdCloseButton")->GetComponent<engine::Button>()->Click());
    Frames(1);
    EXPECT_EQ(calls_.TakeAnswers(), (Lines{"start rewardedVideo", "finish rewardedVideo finished"}));
}

TEST_F(SimulatedAds, AnAdvertRunsOnRealTimeHoldsAllSoundTakesAllInputAndOutlivesASceneLoad) {
    Use("*:ready=0,length=2");
    engine::Object& musicObject = game_.scene().CreateObject("Music");
    // Keeps the object alive through the LoadScene below, so the reference `music` can still be
    // used after it.
    musicObject.KeepAcrossLoads();
    auto& music = musicObject.AddComponent<engine::AudioSource>();
    // The harder case for holding sound: even a source that opts out of the listener's pause has
    // to stop while the advert is up.
    music.ignoreListenerPause = true;
    music.Play();
    Frames(2);
    engine::Time::SetTimeScale(0);  // a paused game
    service_->Show("video");
    game_.game().input().Set(engine::Input::Source::Keyboard, engine::Control::Jump, true);
    Frames(1);
    EXPECT_TRUE(service_->covering());
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(game_.game().input().Held(engine::Control::Jump));
    const double musicAt = music.time();

    game_.game().LoadScene("Second");
    // With the frame before the load this makes 60 frames, so the advert's clock must read 1 s
    // although the time scale is 0. The overlay has moved into the new scene, and the music stands
    // at exactly the position where it was stopped.
    Frames(59);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(&Overlay()->scene(), &game_.scene());
    EXPECT_NEAR(service_->elapsed(), 1.0, 1e-6);
    EXPECT_EQ(music.time(), musicAt);

    // 60 + 240 = 300 frames, which is the 2 s video plus the 3 s end card. The key is still
    // pressed, so the game now sees it as held, but not as newly pressed.
    Frames(4 * 60);
    EXPECT_FALSE(service_->covering());
    EXPECT_FALSE(engine::AudioSource::Interrupted());
    EXPECT_TRUE(game_.game().input().Held(engine::Control::Jump));
    EXPECT_FALSE(game_.game().input().Down(engine::Control::Jump));  // the press went to the advert
    EXPECT_TRUE(music.isPlaying());
}

struct ScriptCase {
    const char* text;
    // A fragment to look for in the message, so a case pins down the part that is named without
    // fixing the whole wording.
    const char* error;  // "" when the script is good
};

class AdScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(AdScripts, AFaultyScriptIsRefusedWithThePartThatIsWrong) {
    const ScriptCase& c = GetParam();
    // ADD_FAILURE below only records the failure and does not throw, so a faulty script that is
    // accepted is reported with its text and the catch is not entered.
    if (!*c.error) {
        EXPECT_NO_THROW(engine::AdScript::Parse(c.text)) << c.text;
        return;
    }
    try {
        engine::AdScript::Parse(c.text);
        ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::AdScriptError& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
}

// The limits differ by setting: ready=0 is accepted while length=0 is refused. An empty script,
// stray spaces and a trailing semicolon are all allowed.
INSTANTIATE_TEST_SUITE_P(
    AdScript, AdScripts,
    ::testing::Values(ScriptCase{"", ""}, ScriptCase{" rewardedVideo : outcomes = skip + finish , ready=0 ;", ""},
                      ScriptCase{"video:outcomes=sometimes", "\"sometimes\" in \"video:outcomes=sometimes\""},
                      ScriptCase{"video:ready=-1", "\"-1\" in \"video:ready=-1\" is not a number"},
                      ScriptCase{"video:ready=soon", "\"soon\""}, ScriptCase{"video:length=0", "above 0"},
                      ScriptCase{"video:volume=3", "unknown setting \"volume\""},
                      ScriptCase{"outcomes=skip", "should read PLACEMENT:SETTING"},
                      ScriptCase{"video:skip", "\"skip\" in \"video:skip\" should read KEY=VALUE"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The video rule stands first and gives only a length, so it keeps its 9 against the later 2 and
// takes the ready time and outcomes from the star rule. A placement without a rule gets the star
// rule's values, and with no rules at all the built-in ready time of 1 s.
TEST(AdScript, APlacementsOwnRuleOverridesTheStarRuleWhateverTheOrder) {
    auto s = engine::AdScript::Parse("video:length=9;*:ready=3,length=2,outcomes=fail");
    EXPECT_EQ(s.PlanFor("video").videoSeconds, 9);
    EXPECT_EQ(s.PlanFor("video").readySeconds, 3);
    EXPECT_EQ(s.PlanFor("video").outcomes, std::vector<AdOutcome>{AdOutcome::Fail});
    EXPECT_EQ(s.PlanFor("rewardedVideo").videoSeconds, 2);
    EXPECT_EQ(engine::AdScript::Parse("").PlanFor("any").readySeconds, 1);
}
