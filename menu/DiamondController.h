// Spent diamonds come back over real time while the menu is shown: one per
// 30 minutes of the wall clock, counted from "LastChestOpen". When the menu
// starts it pays what the wait since then has earned (all pending diamonds
// at once when at least as many periods have passed, at most ten); while it
// is shown it pays one whenever a period has passed and starts the next.
// Its label counts down to the next diamond, or reads "Full".
#pragma once

#include "engine/core.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class TextLabel;
}

namespace menu {

class DiamondController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "DiamondController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    engine::Ref<engine::TextLabel> diamondTimer;
    uint64_t lastChestOpen = 0;  // ticks of 100 ns
    engine::Template diamondParticle;
    float msToWait = 1'800'000;  // the countdown's period, in milliseconds

    static constexpr uint64_t kPeriodMs = 1'800'000;
    static constexpr int kMostPeriodsAtStart = 10;
    static constexpr double kParticleSeconds = 10;

    // "LastChestOpen" as a tick count; a text that is no unsigned decimal
    // number (a damaged cloud copy) counts as the long-past default.
    static uint64_t ParseTicks(const std::string& text);
    // Milliseconds from `since` to `now`, wrapping as unsigned 64-bit numbers do.
    static uint64_t ElapsedMs(uint64_t since, uint64_t now);
    // Whole periods in `ms`, capped at ten.
    static int PeriodsPassed(uint64_t ms);
    // "MM:SS" left of a period of `msToWait` after `ms`; never below 00:00.
    static std::string Countdown(float msToWait, uint64_t ms);

private:
    void ReadLastChestOpen();
    void SpawnParticle();
};

}  // namespace menu
