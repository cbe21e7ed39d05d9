/*
 * Pays diamonds back by comparing the wall clock with a tick count kept in the store. Start and
 * Update both reload that count, turn the gap into milliseconds and move diamonds from the pending
 * count to the balance inside a transaction. Start settles a whole backlog and leaves the stored
 * time as it was; Update pays a single diamond and moves the stored time to now.
 */
#include "menu/DiamondController.h"

#include "engine/store.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "progress/Balance.h"
#include "progress/ProgressKeys.h"

#include <charconv>
#include <cstdio>

namespace menu {

using engine::Object;

void DiamondController::Fields(engine::FieldVisitor& v) {
    v.Shown("diamondTimer", diamondTimer.get());
    std::string ticks = std::to_string(lastChestOpen);  // 64 bits do not fit the visitor's integers
    v.Field("lastChestOpen", ticks);
    v.Field("diamondParticle", diamondParticle);
    v.Field("msToWait", msToWait);
}

uint64_t DiamondController::ParseTicks(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be consumed: "12x" parses as 12 but stops at the x, so the default
    // replaces it. An overflowing number reports an error and ends the same way.
    if (text.empty() || error != std::errc() || at != end) {
        std::from_chars(
            progress::kLastChestOpenDefault,
            progress::kLastChestOpenDefault + std::char_traits<char>::length(progress::kLastChestOpenDefault), value);
    }
    return value;
}

// A tick is 100 ns, so 10,000 of them make a millisecond.
uint64_t DiamondController::ElapsedMs(uint64_t since, uint64_t now) { return (now - since) / 10'000; }

// Tries the largest count first, and the comparisons are strict: 4,000,000 ms gives 2, while
// exactly 1,800,000 ms still gives 0.
int DiamondController::PeriodsPassed(uint64_t ms) {
    if (ms > kMostPeriodsAtStart * kPeriodMs) return kMostPeriodsAtStart;
    for (int n = kMostPeriodsAtStart - 1; n >= 1; --n)
        if (ms > static_cast<uint64_t>(n) * kPeriodMs) return n;
    return 0;
}

std::string DiamondController::Countdown(float msToWait, uint64_t ms) {
    // With a period of 1,800,000 ms and 61,500 ms gone, 1738.5 seconds are left; the fraction is
    // dropped and the text reads 28:58.
    float seconds = (msToWait - static_cast<float>(ms)) / 1000.0f;
    if (!(seconds > 0)) seconds = 0;  // a period already over waits for this frame's payment
    const long whole = static_cast<long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
    return text;
}

void DiamondController::ReadLastChestOpen() {
    lastChestOpen = ParseTicks(engine::Store().GetString(progress::kLastChestOpen, progress::kLastChestOpenDefault));
}

void DiamondController::Start() {
    auto& store = engine::Store();
    ReadLastChestOpen();
    const int periods = PeriodsPassed(ElapsedMs(lastChestOpen, engine::platform::WallClockTicks()));
    const int32_t pending = store.GetInt(progress::kDiamondsToGenerate, progress::kDiamondsToGenerateDefault);
    // All or nothing: 3 pending after 4 periods are paid together, but 3 pending after 2 periods
    // are left to Update. As periods stops at ten, a larger pending count is not paid here either.
    if (pending >= 1 && pending <= periods) {
        engine::KeyValueStore::Transaction payment(store);  // paid and counted off together
        progress::ChangeBalance(store, progress::kDiamonds, progress::kDiamondsDefault, pending);
        progress::ChangeBalance(store, progress::kDiamondsToGenerate, progress::kDiamondsToGenerateDefault, -pending);
    }
}

void DiamondController::Update() {
    auto& store = engine::Store();
    ReadLastChestOpen();
    const uint64_t now = engine::platform::WallClockTicks();
    const uint64_t ms = ElapsedMs(lastChestOpen, now);
    // The pending test keeps the count from going below zero; with nothing pending, the stored
    // time does not move.
    if (ms > kPeriodMs && store.GetInt(progress::kDiamondsToGenerate, progress::kDiamondsToGenerateDefault) >= 1) {
        engine::KeyValueStore::Transaction payment(store);  // the diamond, the count and the new period together
        progress::ChangeBalance(store, progress::kDiamonds, progress::kDiamondsDefault, 1);
        SpawnParticle();
        progress::ChangeBalance(store, progress::kDiamondsToGenerate, progress::kDiamondsToGenerateDefault, -1);
        lastChestOpen = now;
        store.SetString(progress::kLastChestOpen, std::to_string(lastChestOpen));
    }
    if (!diamondTimer) return;
    // Read again after the payment, so the last diamond turns the label to "Full" in the same
    // frame.
    const bool full = store.GetInt(progress::kDiamondsToGenerate, progress::kDiamondsToGenerateDefault) == 0;
    // The value of ms predates any payment above, so a frame that pays with more still pending
    // shows 00:00 and the new period appears on the next one. msToWait affects this label only;
    // payments go by kPeriodMs.
    diamondTimer->text = full ? "Full" : Countdown(msToWait, ms);
}

// The sparkle bursts where the diamond picture is: the first image on this
// object or below it.
void DiamondController::SpawnParticle() {
    // A missing template costs only the sparkle; the payment in Update goes on.
    if (!diamondParticle) return;
    auto images = object().GetComponentsInChildren<engine::Image>();
    Object* fx = scene().Instantiate(diamondParticle, object().position(), {}, &object());
    if (!fx) return;
    // The effect is a child of this object, so a picture on a child lends it its local position
    // and anchor, while a picture on this object itself, or none, means the origin.
    if (!images.empty() && &images.front()->object() != &object()) {
        Object& picture = images.front()->object();
        fx->SetLocalPosition(picture.localPosition());
        auto* from = picture.GetComponent<engine::UIRect>();
        auto* to = fx->GetComponent<engine::UIRect>();
        if (from && to) to->SetAnchor(from->anchorMin);
    } else {
        fx->SetLocalPosition({0, 0, 0});
    }
    scene().Destroy(fx, kParticleSeconds);
}

}  // namespace menu
