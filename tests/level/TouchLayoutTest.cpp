// The arrangement of the on-screen buttons: what is stored and read back,
// and the rules that keep any arrangement usable on any landscape screen.
#include "engine/store.h"
#include "level/TouchLayout.h"
#include "online/CloudSaveFields.h"
#include "progress/ProgressKeys.h"

#include <gtest/gtest.h>

#include <string>

using level::kPadCount;
using level::PadPlace;
using level::TouchLayout;

TEST(TouchLayout, AStoredArrangementReadsBackAndBadEntriesFallBackToTheDefaults) {
    TouchLayout moved = TouchLayout::Defaults();
    moved.places[2] = {{0, 0}, {600, 300}, 260};
    moved.opacity = 40;
    engine::KeyValueStore store;
    moved.Save(store);
    TouchLayout read = TouchLayout::Load(store);
    EXPECT_EQ(read.places, moved.places);
    EXPECT_EQ(read.opacity, 40);

    const TouchLayout defaults = TouchLayout::Defaults();
    struct Case {
        const char* text;
        bool readable;
        int padRead;
    };
    for (Case c :
         {Case{"not a layout", false, -1}, Case{"", false, -1},
          Case{"JumpButton 0 0 600 300 260;LeftButton 7 0 1 1 1", true, 2},  // a corner of 7
          Case{"JumpButton 0 0 600 300 260;NoSuchButton 0 0 1 1 100", true, 2},
          Case{"JumpButton 0 0 600 300 0", false, -1},  // no size
          Case{"JumpButton 0 0 600 300 260 extra", false, -1}, Case{"JumpButton 0 0 99999999 300 260", false, -1}}) {
        SCOPED_TRACE(c.text);
        auto parsed = TouchLayout::FromText(c.text);
        ASSERT_EQ(parsed.has_value(), c.readable);
        if (!parsed) continue;
        for (int i = 0; i < kPadCount; ++i)
            EXPECT_EQ(parsed->places[i], i == c.padRead ? moved.places[i] : defaults.places[i]) << i;
    }

    // An unreadable stored text gives the defaults and stays until a new save.
    store.SetString(progress::kDeviceTouchLayout, "\x01garbage");
    store.SetInt(progress::kDeviceTouchOpacity, 5000);
    TouchLayout fallback = TouchLayout::Load(store);
    EXPECT_EQ(fallback.places, defaults.places);
    EXPECT_EQ(fallback.opacity, TouchLayout::kMaxOpacity);
    EXPECT_EQ(store.GetString(progress::kDeviceTouchLayout), "\x01garbage");
}

TEST(TouchLayout, TidyKeepsEveryButtonOnScreenApartAndWithinItsSizes) {
    auto crowded = [] {  // every button dropped on the same spot, one far too big
        TouchLayout l = TouchLayout::Defaults();
        for (auto& p : l.places) p = {{0, 0}, {300, 200}, 200};
        l.places[0].size = 2000;
        return l;
    };
    auto offScreen = [] {
        TouchLayout l = TouchLayout::Defaults();
        l.places[3] = {{1, 1}, {400, 400}, 10};  // past the top-right corner, too small
        return l;
    };
    struct Case {
        const char* name;
        TouchLayout layout;
    };
    for (Case c :
         {Case{"defaults", TouchLayout::Defaults()}, Case{"crowded", crowded()}, Case{"off screen", offScreen()}}) {
        for (float width : {1440.0f, 1920.0f, 2400.0f, 2520.0f}) {  // 4:3 to 21:9
            SCOPED_TRACE(std::string(c.name) + " at width " + std::to_string(width));
            TouchLayout l = c.layout;
            l.Tidy(width);
            for (int i = 0; i < kPadCount; ++i) {
                float r = l.places[i].size / 2;
                engine::Vec2 at = l.Centre(i, width);
                EXPECT_GE(l.places[i].size, TouchLayout::kMinSize);
                EXPECT_LE(l.places[i].size, TouchLayout::kMaxSize);
                EXPECT_GE(at.x - r, -0.01f) << i;
                EXPECT_LE(at.x + r, width + 0.01f) << i;
                EXPECT_GE(at.y - r, -0.01f) << i;
                EXPECT_LE(at.y + r, TouchLayout::kCanvasHeight + 0.01f) << i;
                for (int j = i + 1; j < kPadCount; ++j) {
                    float gap = (l.Centre(j, width) - at).Length() - r - l.places[j].size / 2;
                    EXPECT_GE(gap, TouchLayout::kMinGap - 0.5f) << i << " and " << j;
                }
            }
        }
    }
}

TEST(TouchLayout, AButtonKeepsItsDistanceToItsNearestCorner) {
    TouchLayout l = TouchLayout::Defaults();
    l.MoveTo(2, {1700, 700}, 1920);  // upper right of a 16:9 screen
    EXPECT_EQ(l.places[2].corner, (engine::Vec2{1, 1}));
    EXPECT_EQ(l.Centre(2, 2400), (engine::Vec2{2180, 700}));  // the same 220 from the right on 20:9
    l.MoveTo(0, {100, 100}, 1920);
    EXPECT_EQ(l.places[0].corner, (engine::Vec2{0, 0}));
    EXPECT_EQ(l.Centre(0, 1440), (engine::Vec2{100, 100}));
    // The button the player just placed stays put; the others make room.
    l = TouchLayout::Defaults();
    engine::Vec2 shoot = l.Centre(3, 1920);
    l.MoveTo(2, shoot, 1920);  // jump dropped right onto shoot
    l.Tidy(1920, 2);
    EXPECT_NEAR((l.Centre(2, 1920) - shoot).Length(), 0, 0.5f);
    EXPECT_GT((l.Centre(3, 1920) - shoot).Length(), 150);
}

// The arrangement belongs to this device's screen: a cloud save neither
// sends it nor, on a load, writes over it.
TEST(TouchLayout, TheDevicesKeysAreNotPartOfTheCloudSave) {
    for (const online::CloudField& f : online::CloudFields()) {
        EXPECT_STRNE(f.name, progress::kDeviceTouchLayout);
        EXPECT_STRNE(f.name, progress::kDeviceTouchOpacity);
    }
}
