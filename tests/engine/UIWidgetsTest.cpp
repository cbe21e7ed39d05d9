/*
 * Tests sliders, toggles and text fields in two ways: as bare components driven through their
 * setters, and as elements of a canvas scene driven by pointer and text events. The bare tests
 * read back the value and a list filled by the change callback, so a missing report and a surplus
 * one both show. In the scene tests a press goes through the UI system, which picks the widget
 * from the point; a tap on a field has to come first, since typed text and edit keys go to the
 * field in focus.
 */
#include "tests/engine/UITestSupport.h"

#include "engine/core.h"

#include <gtest/gtest.h>

using namespace ui_test;
using engine::InputField;
using engine::Slider;
using engine::Toggle;

namespace {

TEST(SliderValue, StaysWithinItsRange) {
    struct Case {
        float min, max, set, expect;
    };
    // Besides values inside, above and below the range, the table has a range of no width, where 7
    // lands on 2, and NaN, which has to end at the minimum. Comparisons with NaN are false, so a
    // clamp built on them alone could let it through.
    for (Case c : {Case{0, 1, 0.25f, 0.25f}, Case{0, 1, 5, 1}, Case{0, 1, -3, 0}, Case{-10, 10, 11, 10},
                   Case{2, 2, 7, 2}, Case{0, 1, NAN, 0}}) {
        Slider s;
        s.SetRange(c.min, c.max);
        s.SetValue(c.set);
        EXPECT_EQ(s.value(), c.expect) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST(SliderValue, RangeChangesAndReversedRanges) {
    Slider s;
    s.SetRange(0, 100);
    s.SetValue(80);
    s.SetRange(0, 50);  // the value follows into the new range
    EXPECT_EQ(s.value(), 50);
    s.SetRange(10, -10);  // reversed: swapped
    EXPECT_EQ(s.minValue(), -10);
    EXPECT_EQ(s.maxValue(), 10);
    EXPECT_EQ(s.value(), 10);
    s.wholeNumbers = true;
    s.SetValue(3.6f);
    EXPECT_EQ(s.value(), 4);
    // 3.6 was rounded to 4, and in -10..10 that lies (4 + 10) / 20 = 0.7 of the way along.
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.7f);
}

TEST(SliderValue, FieldsFromALevelFileAreKeptInRange) {
    Slider s;
    // Writes straight into the fields, as loading does, without going through SetRange or
    // SetValue. The stored 9 must still read back as 3, the top of the range 1..3.
    struct Set : engine::PartialFieldVisitor {
        void Field(std::string_view n, float& v) override {
            if (n == "minValue") v = 1;
            if (n == "maxValue") v = 3;
            if (n == "value") v = 9;
        }
    } set;
    s.Fields(set);
    EXPECT_EQ(s.value(), 3);
}

TEST(SliderValue, ReportsChangesOnly) {
    Slider s;
    std::vector<float> heard;
    s.onValueChanged = [&](float v) { heard.push_back(v); };
    s.SetValue(0.5f);
    s.SetValue(0.5f);
    s.SetValue(2);  // clamped to 1: a change
    s.SetValue(3);  // still 1: none
    // With false as second argument the value is set without a callback, so 0.1 is absent from the
    // list.
    s.SetValue(0.1f, false);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1}));
}

TEST(SliderPointer, DraggingSetsTheValueAndTheFill) {
    UIScene s;
    Object& o = s.Element("Volume", {0, 0}, {400, 40}, {960, 540});  // x 760..1160
    o.AddComponent<engine::Image>();
    Slider& slider = o.AddComponent<Slider>();
    slider.SetRange(0, 10);
    Object& fill = s.Element("Fill", {0.5f, 0.5f}, {400, 40}, {}, &o);
    auto& fillImage = fill.AddComponent<engine::Image>();
    // The fill is as large as the slider and lies over it, so it is taken out of pointer hits and
    // the press is left to the slider's own image.
    fillImage.raycastTarget = false;
    slider.fill = &fill;
    // (860 - 760) / 400 = 0.25, which in the range 0..10 gives 2.5.
    s.Down({860, 540});  // a quarter of the way
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    EXPECT_FLOAT_EQ(fillImage.fillAmount, 0.25f);
    s.Move({1060, 560});
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    s.Move({1900, 560});  // past the end
    EXPECT_FLOAT_EQ(slider.value(), 10);
    // Far to the left of the slider and below it: a held slider keeps following the pointer
    // outside its own rectangle, and only x counts.
    s.Move({0, 0});
    EXPECT_FLOAT_EQ(slider.value(), 0);
    s.Up({0, 0});
    s.Move({1060, 560});  // no longer held
    EXPECT_FLOAT_EQ(slider.value(), 0);
}

TEST(TogglePointer, ClickFlipsAndShowsTheCheckmark) {
    UIScene s;
    Object& o = s.Element("Music", {0, 0}, {100, 100}, {500, 500});
    o.AddComponent<engine::Image>();
    Toggle& t = o.AddComponent<Toggle>();
    Object& mark = s.Element("Check", {0.5f, 0.5f}, {60, 60}, {}, &o);
    mark.AddComponent<engine::Image>();
    t.checkmark = &mark;
    // The checkmark was assigned after the component was added, so OnEnable is called by hand to
    // bring it in line with the off state.
    t.OnEnable();
    EXPECT_FALSE(mark.activeSelf());
    std::vector<bool> heard;
    t.onValueChanged = [&](bool on) { heard.push_back(on); };
    s.Tap({500, 500});
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(mark.activeSelf());
    s.Tap({500, 500});  // on the checkmark: it belongs to the toggle
    EXPECT_FALSE(t.isOn());
    t.SetIsOn(true, false);
    // Two entries for the two taps; SetIsOn with false turned the toggle on without a callback.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    t.interactable = false;
    s.Tap({500, 500});
    EXPECT_TRUE(t.isOn());
}

TEST(InputFieldText, TypingBackspaceAndMaxLength) {
    InputField f;
    f.maxLength = 5;
    f.Type("h\xC3\xA9llo world");  // "héllo world": five characters fit, é is two bytes
    EXPECT_EQ(f.text(), "h\xC3\xA9llo");
    f.Backspace();
    f.Backspace();
    f.Backspace();
    EXPECT_EQ(f.text(), "h\xC3\xA9");
    f.Backspace();  // the whole two-byte character goes
    EXPECT_EQ(f.text(), "h");
    f.Backspace();
    f.Backspace();  // nothing left: nothing happens
    EXPECT_EQ(f.text(), "");
    // A maximum of 0 means no limit, so all 300 characters stay.
    f.maxLength = 0;
    f.SetText(std::string(300, 'x'));
    EXPECT_EQ(f.text().size(), 300u);
    f.maxLength = 3;
    f.SetText("abcdef");
    EXPECT_EQ(f.text(), "abc");
}

// Only a real change is news: setting the same text again, or reading the
// field's values (a snapshot does), says nothing.
TEST(InputFieldText, ChangesAreReportedOnlyWhenTheTextChanges) {
    InputField f;
    std::vector<std::string> heard;
    f.onValueChanged = [&](const std::string& t) { heard.push_back(t); };
    f.SetText("ada");
    f.SetText("ada");
    f.Type("");
    engine::FieldsToJson(f);
    f.Type("m");
    f.SetText("");
    // Emptying the field counts as a change and is reported with the empty string.
    EXPECT_EQ(heard, (std::vector<std::string>{"ada", "adam", ""}));
}

TEST(InputFieldText, PasswordShowsOneDotPerCharacter) {
    InputField f;
    f.SetText("p\xC3\xA4ss");  // "päss"
    EXPECT_EQ(f.DisplayText(), "p\xC3\xA4ss");
    f.password = true;
    // Four dots of three bytes each, although the text is five bytes long: characters are counted,
    // not bytes.
    EXPECT_EQ(f.DisplayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(f.text(), "p\xC3\xA4ss");  // the text itself is kept
}

TEST(InputFieldFocus, ClickFocusesTypingGoesThereClickElsewhereLeaves) {
    UIScene s;
    Object& o = s.Element("Name", {0, 0}, {600, 80}, {960, 700});
    o.AddComponent<engine::Image>();
    InputField& f = o.AddComponent<InputField>();
    std::vector<std::string> changes;
    f.onValueChanged = [&](const std::string& t) { changes.push_back(t); };
    std::string submitted;
    f.onSubmit = [&](const std::string& t) { submitted = t; };

    s.ui.TextInput("ignored");  // nothing has focus
    EXPECT_EQ(f.text(), "");
    // The first argument is backspace and the second is submit; the result tells whether a field
    // took the key.
    EXPECT_FALSE(s.ui.EditKey(true, false));

    s.Tap({960, 700});
    EXPECT_TRUE(f.focused());
    EXPECT_TRUE(s.ui.HasTextFocus());
    s.ui.TextInput("Ann");
    s.ui.TextInput("a");
    EXPECT_TRUE(s.ui.EditKey(true, false));
    EXPECT_TRUE(s.ui.EditKey(false, true));
    EXPECT_EQ(f.text(), "Ann");
    EXPECT_EQ(submitted, "Ann");
    EXPECT_EQ(changes, (std::vector<std::string>{"Ann", "Anna", "Ann"}));

    s.Tap({100, 100});  // elsewhere
    EXPECT_FALSE(f.focused());
    EXPECT_FALSE(s.ui.HasTextFocus());
    s.ui.TextInput("x");
    EXPECT_EQ(f.text(), "Ann");
}

TEST(InputFieldFocus, HidingTheFieldDropsFocus) {
    UIScene s;
    Object& o = s.Element("Name", {0, 0}, {600, 80}, {960, 700});
    o.AddComponent<engine::Image>();
    InputField& f = o.AddComponent<InputField>();
    s.Tap({960, 700});
    ASSERT_TRUE(f.focused());
    o.SetActive(false);
    EXPECT_FALSE(s.ui.HasTextFocus());
    // The UI system refreshes while the field is hidden. Showing the field again must not bring
    // the focus back, so the x typed below goes nowhere.
    s.ui.Refresh(s.g());
    o.SetActive(true);
    s.ui.TextInput("x");
    EXPECT_EQ(f.text(), "");
}

}  // namespace
