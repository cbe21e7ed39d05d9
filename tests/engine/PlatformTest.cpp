// The phone's services as headless runs and tests see them: every call
// recorded in order with its frame, links checked before they leave the
// game, toasts queued and timed in real seconds, the wall clock settable
// and moving with the frames.
#include "engine/platform.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

using engine::PlatformRecord;
using engine::ToastBoard;
using engine::ToastLength;
namespace platform = engine::platform;

TEST(WallClock, ParsesLocalTimesAndTickCountsAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        uint64_t ticks;
    };
    // A tick is 100 ns counted from the start of year 1. The last whole second of year 9999 starts
    // 10,000,000 - 1 ticks before the final tick. Leading zeros show that value and not length
    // decides. 18446744073709551615 still fits 64 bits and is refused by range, while the number
    // after it would wrap to 0 and look valid unless overflow is caught.
    const Case cases[] = {
        {"0001-01-01T00:00:00", true, 0},
        {"1970-01-01T00:00:00", true, 621355968000000000ull},  // the ticks of the Unix epoch
        {"2024-02-29 23:59:59", true, engine::TicksFromLocalTime(2024, 2, 29, 23, 59, 59)},
        {"5446", true, 5446},  // the store's default "LastChestOpen"
        // One range in both forms: year 1 to the last tick of year 9999.
        {"9999-12-31T23:59:59", true, engine::kLastWallClockTick - engine::kTicksPerSecond + 1},
        {"3155378975999999999", true, engine::kLastWallClockTick},
        {"0003155378975999999999", true, engine::kLastWallClockTick},
        {"3155378976000000000", false, 0},  // the first tick of year 10000
        {"10000-01-01T00:00:00", false, 0},
        {"18446744073709551615", false, 0},
        {"18446744073709551616", false, 0},
        {"99999999999999999999999999", false, 0},
        {"2023-02-29T12:00:00", false, 0},  // not a leap year
        {"2026-13-01T00:00:00", false, 0},
        {"2026-12-24T24:00:00", false, 0},
        {"2026-12-24T18:30", false, 0},
        {"2026-12-24T18:30:00Z", false, 0},
        {"tomorrow", false, 0},
        {"", false, 0},
        {"-5", false, 0},
    };
    for (const auto& c : cases) {
        uint64_t ticks = 0;
        std::string error;
        EXPECT_EQ(engine::ParseWallClock(c.text, ticks, error), c.ok) << c.text;
        // The ticks are compared only on success. A refusal has to quote the given text in its
        // error, so whoever set the clock can see what was wrong.
        if (c.ok) EXPECT_EQ(ticks, c.ticks) << c.text;
        else EXPECT_NE(error.find(c.text), std::string::npos) << error;
    }
    // A date and a tick count just past the end must give the same range message, although they
    // are parsed in different ways.
    uint64_t ticks = 0;
    std::string byDate, byTicks;
    engine::ParseWallClock("10000-01-01T00:00:00", ticks, byDate);
    engine::ParseWallClock("3155378976000000000", ticks, byTicks);
    for (const std::string& error : {byDate, byTicks})
        EXPECT_NE(error.find("beyond the clock's range (0001-01-01T00:00:00 to 9999-12-31T23:59:59"), std::string::npos)
            << error;
}

TEST(PlatformServices, ASetClockStopsAtTheEndOfItsRange) {
    // Starts one second before the last tick and then runs three, so the clock has to stop at the
    // limit instead of counting into year 10000, which the text form cannot express.
    platform::SetWallClock(engine::kLastWallClockTick - engine::kTicksPerSecond);
    testing_support::TestGame g;
    g.Frames(180, 60);
    EXPECT_EQ(platform::WallClockTicks(), engine::kLastWallClockTick);
    EXPECT_EQ(engine::FormatWallClock(platform::WallClockTicks()), "9999-12-31T23:59:59");
}

TEST(WallClock, FormatsWhatItParses) {
    for (const char* text :
         {"0001-01-01T00:00:00", "1999-12-31T23:59:59", "2000-02-29T06:07:08", "2026-12-24T18:30:00"}) {
        uint64_t ticks = 0;
        std::string error;
        ASSERT_TRUE(engine::ParseWallClock(text, ticks, error)) << error;
        // Half a second is added so that the fraction has to be cut off. Rounding to the nearest
        // second could show the next one, which at the end of 1999 would change even the year.
        EXPECT_EQ(engine::FormatWallClock(ticks + engine::kTicksPerSecond / 2), text);
    }
}

TEST(WallClock, TheSystemClockIsLocalTimeNow) {
    std::time_t t = std::time(nullptr);
    // tm counts years from 1900 and months from 0, hence the additions below.
    std::tm local{};
    localtime_r(&t, &local);
    uint64_t expected = engine::TicksFromLocalTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                                   local.tm_min, local.tm_sec);
    // Read after std::time, which drops the fraction of a second, so the result can't be earlier
    // than expected. The five seconds allow for a slow machine between the two readings.
    uint64_t now = engine::SystemWallClockTicks();
    EXPECT_GE(now, expected);
    EXPECT_LT(now, expected + 5 * engine::kTicksPerSecond);
}

TEST(PlatformServices, ASetClockMovesOnWithTheFramesRealTimeEvenWhenPaused) {
    platform::SetWallClock(engine::TicksFromLocalTime(2026, 12, 24, 18, 30, 0));
    testing_support::TestGame g;
    engine::Time::SetTimeScale(0);  // a paused game still lives in real time
    // Ninety frames at 60 a second are 1.5 s of real time, and the time scale of 0 must not hold
    // the clock back.
    g.Frames(90, 60);
    EXPECT_EQ(engine::FormatWallClock(platform::WallClockTicks()), "2026-12-24T18:30:01");
    // Compared to the exact tick. A frame is 166,666.67 ticks, so cutting off the fraction each
    // frame would lose 60 ticks over ninety frames and fail here.
    EXPECT_EQ(platform::WallClockTicks(),
              engine::TicksFromLocalTime(2026, 12, 24, 18, 30, 1) + engine::kTicksPerSecond / 2);
}

TEST(PlatformServices, LinksOtherThanHttpsAndMailtoNeverLeaveTheGame) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme is matched without regard to case and needs something after it. Spaces and line
    // breaks are refused even behind an allowed scheme.
    const Case cases[] = {
        {"https://example.org/hop-vault", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:feedback@example.org?subject=Hop%20Vault%20Feedback", true},
        {"http://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"mailto:", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"", false},
    };
    testing_support::TestGame g;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(platform::OpenUrl(c.url), c.opened) << c.url;
        if (c.opened) expected.push_back(c.url);
    }
    std::vector<std::string> opened;
    for (auto& u : platform::Record().urls) opened.push_back(u.url);
    // Compares order and exact text, so an accepted link is recorded as it was given, capitals
    // included, and a refused one leaves no entry.
    EXPECT_EQ(opened, expected);
    size_t refusals = 0;
    for (auto& l : platform::Record().log) refusals += l.level == engine::LogLevel::Warning;
    // Exactly one warning per refused link, here 11 - 3 = 8. An accepted link that warned would
    // break the count too.
    EXPECT_EQ(refusals, std::size(cases) - expected.size());
    bool forged = false;  // a refused link's newline must not start a log line of its own
    for (auto& l : platform::Record().log) forged |= l.message.find('\n') != std::string::npos;
    EXPECT_FALSE(forged);
}

TEST(PlatformServices, EveryCallIsRecordedInOrderWithItsFrame) {
    testing_support::TestGame g;
    g.Frames(3);
    platform::Toast("Ad not ready.. Please wait a second");
    platform::LogInfo("FreeCoins");
    g.Frames(2);
    platform::Share("I'm Playing Hop Vault");
    platform::OpenUrl("mailto:someone@example.org");
    EXPECT_FALSE(platform::QuitRequested());
    // Here quitting only records the request, so the test can go on and read it.
    platform::Quit();
    EXPECT_TRUE(platform::QuitRequested());

    // The frame stamps are the number of frames run so far: 3 for the first toast, then 3 + 2 = 5
    // for the share and the quit. The single log entry shows that neither sharing nor opening an
    // accepted link writes to the log.
    const PlatformRecord& r = platform::Record();
    ASSERT_EQ(r.toasts.size(), 2u);  // the share says so in a toast of its own
    EXPECT_EQ(r.toasts[0].text, "Ad not ready.. Please wait a second");
    EXPECT_EQ(r.toasts[0].frame, 3u);
    EXPECT_EQ(r.toasts[1].text, "Copied to the clipboard");
    EXPECT_EQ(r.toasts[1].frame, 5u);
    ASSERT_EQ(r.shared.size(), 1u);
    EXPECT_EQ(r.shared[0].text, "I'm Playing Hop Vault");
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_EQ(r.log[0].message, "FreeCoins");
    EXPECT_EQ(r.quitRequests, (std::vector<uint64_t>{5}));

    // Replaces the record, so r above is not used after this.
    platform::InstallRecording();  // a fresh set starts from nothing
    EXPECT_TRUE(platform::Record().toasts.empty());
    EXPECT_FALSE(platform::QuitRequested());
}

TEST(Toasts, ShowOneAtATimeInTurnForTheirOwnRealTime) {
    ToastBoard board;
    EXPECT_FALSE(board.Current());
    board.Show("first", engine::ToastSeconds(ToastLength::Short));
    board.Show("second", engine::ToastSeconds(ToastLength::Long));
    board.Show("", 2);  // nothing to say: nothing shown
    struct Step {
        double advance;
        const char* showing;
    };
    // The running times are 0, 1.9, 2.1, 5.4 and 5.6 s. They place the end of the short toast
    // between 1.9 and 2.1 and the end of the long one between 5.4 and 5.6. Nothing follows it, so
    // the empty notice was never queued.
    const Step steps[] = {{0.0, "first"}, {1.9, "first"}, {0.2, "second"}, {3.3, "second"}, {0.2, nullptr}};
    for (const auto& s : steps) {
        board.Advance(s.advance);
        auto now = board.Current();
        if (!s.showing) {
            EXPECT_FALSE(now);
        } else {
            ASSERT_TRUE(now) << s.showing;
            EXPECT_EQ(now->text, s.showing);
        }
    }
}

TEST(Toasts, FadeInAndOutAndAFloodKeepsTheOneOnScreenAndTheNewest) {
    ToastBoard board;
    board.Show("on screen", 2);
    board.Advance(1);
    EXPECT_FLOAT_EQ(board.Current()->alpha, 1.0f);
    // Now 1.9 of 2 seconds have passed, which is inside the fade-out.
    board.Advance(0.9);
    EXPECT_LT(board.Current()->alpha, 0.5f);
    for (int i = 0; i < 50; ++i) board.Show("flood " + std::to_string(i), 2);
    EXPECT_EQ(board.Current()->text, "on screen");
    board.Advance(0.2);
    // With a limit of N the queue drops its oldest entries and keeps numbers 50 - N to 49, so the
    // first of these comes up next. The toast on screen is outside the limit and runs its full
    // time.
    EXPECT_EQ(board.Current()->text, "flood " + std::to_string(50 - ToastBoard::kMaxWaiting));
    // One large advance has to go through all the waiting toasts, two seconds each, and not just
    // end the current one.
    board.Advance(2.0 * ToastBoard::kMaxWaiting);
    EXPECT_FALSE(board.Current());
}

TEST(Toasts, LongNoticesWrapAtSpacesWithinTheWidth) {
    // Ten pixels a character: a line of at most 12 characters fits in 120.
    auto width = [](const std::string& s) { return 10.0f * static_cast<float>(s.size()); };
    struct Case {
        const char* text;
        // "Copied to the" has 13 characters, one too many, so it breaks before "the". A word wider
        // than the limit stays whole on its own line, a run of spaces becomes one space or the
        // break, and line breaks in the text are kept.
        const char* wrapped;
    } const cases[] = {
        {"short one", "short one"},
        {"Copied to the clipboard", "Copied to\nthe\nclipboard"},
        {"unbreakablewordthatistoolong end", "unbreakablewordthatistoolong\nend"},
        {"two  spaces kept apart", "two spaces\nkept apart"},
        {"first line\nsecond line here", "first line\nsecond line\nhere"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::WrapToWidth(c.text, 120, width), c.wrapped) << c.text;
}
