// Diamonds coming back on the wall clock while the menu is shown: the start
// rule, one a period while shown, the countdown label, and clocks that jump.
#include "engine/store.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "menu/DiamondController.h"
#include "progress/ProgressKeys.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

using menu::DiamondController;
using testing_support::LevelRun;
using testing_support::Seconds;

namespace {

// The clock is pinned to this one instant, so every "ago" in the tests is an exact difference and
// not a reading of the real time.
const uint64_t kNow = engine::TicksFromLocalTime(2026, 3, 1, 12, 0, 0);
constexpr uint64_t kTicksPerMs = 10'000;
// The cast to whole milliseconds comes before the multiplication, so a fraction below a
// millisecond is dropped. Minutes(95) is 5,700,000 ms, or 57,000,000,000 ticks.
uint64_t Minutes(double m) { return static_cast<uint64_t>(m * 60'000) * kTicksPerMs; }

// A menu whose period began `agoTicks` before now, with `pending` diamonds to come.
struct MenuAt {
    LevelRun run;
    MenuAt(uint64_t agoTicks, int32_t pending, int32_t diamonds = 3)
        : run("MainMenu", [=](engine::KeyValueStore& s) {
              engine::platform::SetWallClock(kNow);
              s.SetInt(progress::kDiamonds, diamonds);
              s.SetInt(progress::kDiamondsToGenerate, pending);
              // The start time is stored as decimal text, the form ParseTicks reads. The
              // subtraction is unsigned, so `agoTicks` must not exceed kNow; a start in the future
              // has to be written afterwards, as the set-back clock test does.
              s.SetString(progress::kLastChestOpen, std::to_string(kNow - agoTicks));
          }) {}
    // The default of -1 keeps a missing key apart from a real count of 0.
    int32_t Diamonds() { return run.store().GetInt(progress::kDiamonds, -1); }
    int32_t Pending() { return run.store().GetInt(progress::kDiamondsToGenerate, -1); }
    std::string Label() { return run.Object("diamondTimer")->GetComponent<engine::TextLabel>()->text; }
    DiamondController& Controller() { return *run.Object("DiamondDisplay")->GetComponent<DiamondController>(); }
};

}  // namespace

// The start pays all or nothing, with a period of 30 minutes. Three pending need 90 minutes, so 95
// are enough; five need 150 and get nothing, not a part. The time must be over the limit, so
// exactly 30 minutes pays none and a millisecond more pays one. Twelve pending get nothing even
// after a day, though 360 minutes have long passed, while ten are paid: the rule stops somewhere
// above ten.
TEST(DiamondRegeneration, TheMenuStartPaysAllPendingWhenEnoughPeriodsHavePassed) {
    struct Case {
        const char* what;
        uint64_t ago;
        int32_t pending;
        int32_t paidAtStart;
    };
    const Case cases[] = {
        {"three pending after 95 minutes", Minutes(95), 3, 3},
        {"five pending after 95 minutes", Minutes(95), 5, 0},
        {"one pending after exactly 30 minutes", Minutes(30), 1, 0},
        {"one pending after 30 minutes and a millisecond", Minutes(30) + kTicksPerMs, 1, 1},
        {"ten pending after a day", Minutes(24 * 60), 10, 10},
        {"twelve pending after a day", Minutes(24 * 60), 12, 0},
        {"nothing pending", Minutes(95), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuAt m(c.ago, c.pending);
        m.run.scene().RunStarts();  // the start rule alone, before the first frame's payment
        EXPECT_EQ(m.Diamonds(), 3 + c.paidAtStart);
        EXPECT_EQ(m.Pending(), c.pending - c.paidAtStart);
        EXPECT_EQ(m.run.store().GetString(progress::kLastChestOpen, ""), std::to_string(kNow - c.ago))
            << "the start never restarts the period";
    }
}

TEST(DiamondRegeneration, WhileShownOneComesBackPerPeriodAndTheLabelCountsDown) {
    MenuAt m(Minutes(95), 5);
    m.run.Frames(1);
    EXPECT_EQ(m.Diamonds(), 4) << "none at start, one in the first frame";
    EXPECT_EQ(m.Pending(), 4);
    EXPECT_EQ(m.run.store().GetString(progress::kLastChestOpen, ""), std::to_string(engine::platform::WallClockTicks()))
        << "a new period starts now";
    // The paying frame counts from the old period; from the next frame on the new one shows.
    EXPECT_EQ(m.Label(), "00:00");
    // One frame of the new period has gone, so a little under 30 minutes is left and the label
    // cuts it down to 29:59.
    m.run.Frames(1);
    EXPECT_EQ(m.Label(), "29:59");
    // With the frame above this makes 60.5 s of the new period: 1800 - 60.5 = 1739.5 s, shown as
    // 28:59. The half second keeps the check away from the moment the label changes.
    m.run.Frames(Seconds(60.5) - 1);
    EXPECT_EQ(m.Label(), "28:59");
    EXPECT_EQ(m.Diamonds(), 4);
    // Jumping the clock replaces half an hour of frames. The extra millisecond matters, as a
    // period of exactly 30 minutes is not over yet.
    engine::platform::SetWallClock(kNow + Minutes(30) + kTicksPerMs);
    m.run.Frames(1);
    EXPECT_EQ(m.Diamonds(), 5) << "one more once the period is over";
    m.run.Frames(1);
    EXPECT_EQ(m.Diamonds(), 5) << "and only one";
    EXPECT_EQ(m.Pending(), 3);
    EXPECT_EQ(m.Label(), "29:59");
}

// The balance a hostile cloud load once left: paying the owed diamond at
// the top of the counter keeps the top instead of wrapping below zero.
TEST(DiamondRegeneration, ADiamondPaidAtTheTopOfTheCounterKeepsTheTop) {
    for (bool atStart : {true, false}) {
        MenuAt m(atStart ? Minutes(95) : Minutes(31), 1, 2147483647);
        if (atStart) m.run.scene().RunStarts();
        else m.run.Frames(1);
        EXPECT_EQ(m.Diamonds(), 2147483647) << atStart;
        EXPECT_EQ(m.Pending(), 0) << atStart;
    }
}

// Seven diamonds still read "Full": the label goes by the pending count being 0, not by the
// diamonds held. The 500 minutes gone by must not earn anything either.
TEST(DiamondRegeneration, AFullStoreReadsFullAndPaysNothing) {
    MenuAt m(Minutes(500), 0, 7);
    m.run.Frames(3);
    EXPECT_EQ(m.Label(), "Full");
    EXPECT_EQ(m.Diamonds(), 7);
}

TEST(DiamondRegeneration, AFreshDeviceAndAClockSetBackCountAsLongAgo) {
    {
        LevelRun fresh("MainMenu", [](engine::KeyValueStore& s) { s.SetInt(progress::kDiamondsToGenerate, 4); });
        fresh.scene().RunStarts();
        // No diamond count was stored, so 14 is the default 10 plus the 4 pending.
        EXPECT_EQ(fresh.store().GetInt(progress::kDiamonds, -1), 14) << "\"5446\" is more than ten periods ago";
    }
    // The stored start lies an hour in the future: the wrapped difference is huge.
    MenuAt back(0, 2);
    // This replaces the start time the constructor wrote, and must come before RunStarts reads it.
    // kNow minus a later time wraps round to nearly 2^64 ticks, so both pending diamonds are paid:
    // 3 + 2 = 5.
    back.run.store().SetString(progress::kLastChestOpen, std::to_string(kNow + Minutes(60)));
    back.run.scene().RunStarts();
    EXPECT_EQ(back.Diamonds(), 5);
    EXPECT_EQ(back.Pending(), 0);
}

TEST(DiamondRegeneration, DiamondsComeBackAcrossARestartOfTheMenu) {
    MenuAt m(Minutes(40), 2);
    m.run.Frames(1);
    EXPECT_EQ(m.Diamonds(), 4) << "one period: none at start (two pending), one in the first frame";
    // The player plays a level for 31 minutes and comes back.
    m.run.game().LoadScene("SpringEasy1");
    m.run.FramesUntil([&] { return m.run.scene().name() == "SpringEasy1"; }, 5);
    // The clock moves while the level is shown, so the menu's own frames cannot pay for these
    // minutes. The period began with the payment in the first frame, which leaves just over 30 of
    // the 31.
    engine::platform::SetWallClock(kNow + Minutes(31));
    m.run.game().LoadScene("MainMenu");
    m.run.FramesUntil([&] { return m.run.scene().name() == "MainMenu"; }, 5);
    m.run.scene().RunStarts();
    EXPECT_EQ(m.Diamonds(), 5) << "the start pays the one pending for the period since";
    EXPECT_EQ(m.Pending(), 0);
    m.run.Frames(1);
    EXPECT_EQ(m.Label(), "Full");
}

// The whole text must be a number that fits 64 bits: "12abc" is not read as 12, and a value too
// large falls back to 5446 while the largest one that fits is kept. Countdown takes the period and
// the time gone in milliseconds: 1,800,000 - 61,000 leaves 1739 s, or 28:59.
TEST(DiamondRegeneration, ADamagedStartTimeCountsAsLongAgoAndTheCountdownNeverGoesNegative) {
    EXPECT_EQ(DiamondController::ParseTicks("12abc"), 5446u);
    EXPECT_EQ(DiamondController::ParseTicks(""), 5446u);
    EXPECT_EQ(DiamondController::ParseTicks("-5"), 5446u);
    EXPECT_EQ(DiamondController::ParseTicks("99999999999999999999999"), 5446u);
    EXPECT_EQ(DiamondController::ParseTicks("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(DiamondController::Countdown(1'800'000, 61'000), "28:59");
    EXPECT_EQ(DiamondController::Countdown(60'000, 90'000), "00:00") << "a scene's shorter period";
}
