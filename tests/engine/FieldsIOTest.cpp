/*
 * These tests pin down how a component's fields are set from JSON properties and read back out.
 * Tunable describes itself once in Fields, and the same walk serves both directions:
 * PropertyFieldSetter visits it to copy values in, and FieldsToJson returns the component as JSON.
 * The setter collects errors and the keys it has used instead of throwing, so each test runs the
 * walk first and then looks at both lists. Objects and templates are given by name, so they must
 * exist before the walk. The last test goes through a scene's class defaults instead of a setter.
 */
#include "engine/core.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using nlohmann::json;

namespace {

// One member for each kind of field the visitor takes. The initial values matter, since later
// tests compare against 40, 3 and false to prove that a refused value changed nothing.
class Tunable : public Component {
public:
    const char* TypeName() const override { return "Tunable"; }
    void Fields(FieldVisitor& v) override {
        v.Field("speed", speed);
        v.Field("count", count);
        v.Field("on", on);
        v.Field("tip", tip);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Field("target", target);
        v.Field("prefab", prefab);
        // State instead of Field makes this readable in the output but refused as a property.
        v.State("seen", seen);
    }
    float speed = 40;
    int32_t count = 3;
    bool on = false;
    std::string tip;
    Vec2 offset;
    Color tint;
    Ref<Object> target;
    Template prefab;
    bool seen = false;  // run-time state
};

}  // namespace

TEST(FieldsIO, PropertiesSetEveryKindOfFieldAndTheWriterShowsThem) {
    testing_support::TestGame g;
    Object& o = g.scene().CreateObject("A");
    g.scene().CreateObject("Target");
    Templates::Register("ThingForFieldsTest", [](Scene& s) -> Object& { return s.CreateObject("Thing"); });
    auto& t = o.AddComponent<Tunable>();
    json props = {{"speed", 55.5},   {"count", 9},        {"on", true},         {"tip", "Jump!"},
                  {"offset", "1,2"}, {"tint", "#FF6253"}, {"target", "Target"}, {"prefab", "ThingForFieldsTest"}};
    PropertyFieldSetter setter(props, &g.scene());
    t.Fields(setter);
    EXPECT_TRUE(setter.errors().empty()) << setter.errors().front();
    // Equal sizes mean every key in props was claimed by some field, so no key was left over as
    // unknown.
    EXPECT_EQ(setter.used().size(), props.size());
    json out = FieldsToJson(t);
    EXPECT_EQ(out["speed"], 55.5);
    EXPECT_EQ(out["count"], 9);
    EXPECT_EQ(out["on"], true);
    // The text "1,2" goes in, but a vector comes out as an array of two numbers.
    EXPECT_EQ(out["offset"], json({1.0, 2.0}));
    // Index 1 is green: hex 62 is 98, and 98 / 255 is about 0.384. The tolerance absorbs rounding
    // in the stored channel.
    EXPECT_NEAR(out["tint"][1].get<double>(), 98 / 255.0, 1e-6);
    EXPECT_EQ(out["target"], "Target");
    EXPECT_EQ(out["prefab"], "ThingForFieldsTest");
}

// Panels and backgrounds start switched off, and a level still names them.
TEST(FieldsIO, ReferencesFindObjectsThatAreSwitchedOff) {
    testing_support::TestGame g;
    auto& t = g.scene().CreateObject("A").AddComponent<Tunable>();
    g.scene().CreateObject("Hidden").SetActive(false);
    json props = {{"target", "Hidden"}};  // the setter reads it as it goes
    PropertyFieldSetter setter(props, &g.scene());
    t.Fields(setter);
    EXPECT_TRUE(setter.errors().empty()) << setter.errors().front();
    ASSERT_TRUE(t.target);
    EXPECT_EQ(t.target->name(), "Hidden");
}

TEST(FieldsIO, WrongValuesAreReportedAndLeaveTheFieldAlone) {
    testing_support::TestGame g;
    auto& t = g.scene().CreateObject("A").AddComponent<Tunable>();
    struct Case {
        json props;
        const char* mentions;
    };
    // Each case holds a single bad property and a piece of text its error must contain. For
    // example, 5000000000 does not fit an int32_t, whose largest value is 2147483647, and -1000001
    // lies just one below the lowest number allowed.
    const Case cases[] = {
        {{{"speed", "fast"}}, "speed"},       {{{"count", 2.5}}, "whole number"},
        {{{"count", 5000000000LL}}, "count"}, {{{"on", 1}}, "true or false"},
        {{{"offset", "1;2"}}, "x,y"},         {{{"tint", "red"}}, "colour"},
        {{{"target", "Nobody"}}, "Nobody"},   {{{"prefab", "NoSuchTemplate"}}, "NoSuchTemplate"},
        // Beyond what the engine takes: past a float, past the tuning range,
        // an unsigned number that would wrap to -1, nan and inf in texts.
        {{{"speed", 3.5e38}}, "speed: expected a number from -1000000 to 1000000, got 3.5e+38"},
        {{{"speed", -1000001.0}}, "from -1000000 to 1000000"},
        {{{"count", 2000000}}, "count: expected a whole number from -1000000 to 1000000, got 2000000"},
        {{{"count", 18446744073709551615ull}}, "whole number"},
        {{{"offset", "nan,0"}}, "x,y"},
        {{{"offset", "1e39,0"}}, "x,y"},
        {{{"offset", json::array({1, 1e300})}}, "x,y"},
        {{{"tint", json::array({1, 1, 1, INFINITY})}}, "colour"},
    };
    // All cases run on the same component, so the checks after the loop cover every attempt
    // together. The setter is new each time, which keeps one case's errors out of the next.
    for (const auto& c : cases) {
        PropertyFieldSetter setter(c.props, &g.scene());
        t.Fields(setter);
        ASSERT_EQ(setter.errors().size(), 1u) << c.props.dump();
        EXPECT_NE(setter.errors()[0].find(c.mentions), std::string::npos) << setter.errors()[0];
    }
    EXPECT_EQ(t.speed, 40);
    EXPECT_EQ(t.count, 3);
    EXPECT_FALSE(t.on);
}

// What a behaviour finds while it runs is shown in snapshots, but a level
// file that sets it is told so and changes nothing.
TEST(FieldsIO, RunTimeStateIsWrittenOutButNotSetFromProperties) {
    testing_support::TestGame g;
    auto& t = g.scene().CreateObject("A").AddComponent<Tunable>();
    t.seen = true;
    EXPECT_EQ(FieldsToJson(t)["seen"], true);
    const json props = {{"seen", false}, {"speed", 12}};
    PropertyFieldSetter setter(props, &g.scene());
    t.Fields(setter);
    ASSERT_EQ(setter.errors().size(), 1u);
    EXPECT_NE(setter.errors()[0].find("seen: run-time state"), std::string::npos) << setter.errors()[0];
    EXPECT_EQ(setter.used().size(), 2u) << "named, so not reported again as unknown";
    EXPECT_TRUE(t.seen);
    EXPECT_EQ(t.speed, 12) << "the tuning beside it is still set";
}

TEST(FieldsIO, ClassDefaultsOfASceneReachCopiesBeforeTheyWake) {
    testing_support::TestGame g;
    // Probe does not override TypeName, so it still reports "Tunable", the name the defaults below
    // are set under. Awake copies speed at that moment: defaults applied any later would leave 40
    // in speedAtAwake.
    struct Probe : Tunable {
        float speedAtAwake = 0;
        void Awake() override { speedAtAwake = speed; }
    };
    Templates::Register("ProbeForFieldsTest", [](Scene& s) -> Object& {
        Object& o = s.CreateObject("Probe");
        o.AddComponent<Probe>();
        return o;
    });
    // The defaults have to be in the scene before Instantiate, because the copy is expected to
    // wake with them.
    g.scene().SetClassDefaults("Tunable", {{"speed", 12.0}});
    Object* copy = g.scene().Instantiate(Templates::Get("ProbeForFieldsTest"), {});
    EXPECT_EQ(copy->GetComponent<Probe>()->speedAtAwake, 12.0f);
}
