/*
 * Checks how presses, slides and releases reach buttons and the on-screen controls. UIScene takes
 * points in reference pixels counted from the bottom left, so a point can be compared directly
 * with an element's position, and an optional number tells the fingers apart. Ordinary buttons act
 * on release and are checked by a click counter. Touch buttons hold a Control, read from the input
 * that Latched returns; it has to be called after the pointer events and before the checks, and a
 * reference to its result stays good for later calls.
 */
#include "engine/render.h"
#include "tests/engine/UITestSupport.h"

#include <gtest/gtest.h>

using namespace ui_test;
using engine::Control;
using engine::TouchButton;
using engine::UISystem;

namespace {

// A 200 × 100 button centred at (960, 540): its picture spans x 860..1060, y 490..590.
struct MarginCase {
    const char* name;
    // In reference pixels, so the same numbers serve every window size.
    Vec2 point;
    float margin;
    bool clicks;
};

class ButtonMargin : public ::testing::TestWithParam<MarginCase> {};

// Running each case in two windows shows that the margin scales with the UI: 30 reference pixels
// are 20 on a screen 720 high.
TEST_P(ButtonMargin, HitAreaIsThePictureAndTheMargin) {
    const MarginCase& c = GetParam();
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        UIScene s(w, h);
        int clicks = 0;
        engine::Button& b = s.AddButton("Play", {960, 540}, {200, 100}, &clicks);
        b.hitMargin = c.margin;
        s.Tap(c.point);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << w << "x" << h;
    }
}

// With a margin of 30 the right edge moves from 1060 to 1090, so 1085 clicks and 1095 does not. In
// WiderMargin the point is 60 above the picture's edge at 590, within the 80.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonMargin,
                         ::testing::Values(MarginCase{"Middle", {960, 540}, 30, true},
                                           MarginCase{"InsideTheMarginRight", {1085, 540}, 30, true},
                                           MarginCase{"InsideTheMarginCorner", {1080, 610}, 30, true},
                                           MarginCase{"JustPastTheMargin", {1095, 540}, 30, false},
                                           MarginCase{"NoMarginJustOutside", {1065, 540}, 0, false},
                                           MarginCase{"WiderMargin", {960, 650}, 80, true},
                                           MarginCase{"FarAway", {100, 100}, 30, false}),
                         [](const auto& info) { return info.param.name; });

// The button that was pressed keeps the pointer until the release. Sliding off changes only its
// look, and coming back restores it; the click is decided by where the finger lifts.
TEST(ButtonClick, OnlyAReleaseOverTheButtonClicks) {
    UIScene s;
    int clicks = 0;
    engine::Button& b = s.AddButton("Play", {960, 540}, {200, 100}, &clicks);

    s.Down({960, 540});
    EXPECT_EQ(clicks, 0);  // not on the press
    EXPECT_TRUE(b.pressed());
    s.Move({1500, 540});  // slid off: no longer looks pressed
    EXPECT_FALSE(b.pressed());
    s.Up({1500, 540});
    EXPECT_EQ(clicks, 0);

    s.Down({960, 540});
    s.Move({1500, 540});
    s.Move({970, 545});  // and back on
    EXPECT_TRUE(b.pressed());
    s.Up({970, 545});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.pressed());

    // Arriving with a finger that is already down is no press, so the release over the button
    // counts for nothing.
    s.Down({100, 100});  // a press that began elsewhere
    s.Move({960, 540});
    s.Up({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST(ButtonClick, PressOnOneReleaseOnAnotherClicksNeither) {
    UIScene s;
    int a = 0, b = 0;
    s.AddButton("A", {500, 540}, {200, 100}, &a);
    s.AddButton("B", {1400, 540}, {200, 100}, &b);
    s.Down({500, 540});
    s.Move({1400, 540});
    s.Up({1400, 540});
    // One sum covers both counters, as neither can go below 0.
    EXPECT_EQ(a + b, 0);
}

TEST(ButtonClick, NotInteractableIgnoresPointersAndCode) {
    UIScene s;
    int clicks = 0;
    engine::Button& b = s.AddButton("Play", {960, 540}, {200, 100}, &clicks);
    b.interactable = false;
    s.Tap({960, 540});
    // Click returns whether it went through, and a call from code is held to the same rule as a
    // pointer.
    EXPECT_FALSE(b.Click());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b.pressed());
    b.interactable = true;
    EXPECT_TRUE(b.Click());
    EXPECT_EQ(clicks, 1);
}

TEST(ButtonClick, InactiveButtonsAreNotHitAndNotClickedFromCode) {
    UIScene s;
    int under = 0, over = 0;
    s.AddButton("Under", {960, 540}, {200, 100}, &under);
    engine::Button& top = s.AddButton("Over", {960, 540}, {200, 100}, &over);
    top.object().SetActive(false);
    // The inactive button on top lets the tap through to the one below it.
    s.Tap({960, 540});
    EXPECT_EQ(over, 0);
    EXPECT_EQ(under, 1);
    EXPECT_FALSE(top.Click());
    // Switched off under a finger: no click when it comes back.
    top.object().SetActive(true);
    s.Down({960, 540});
    top.object().SetActive(false);
    // Run while the button is off, so that the press can be dropped before the button is on again.
    // The release that follows then finds no press to finish.
    s.ui.Refresh(s.g());
    top.object().SetActive(true);
    s.Up({960, 540});
    EXPECT_EQ(over, 0);
}

TEST(HitTesting, TopMostElementTakesThePointer) {
    UIScene s;
    int low = 0, high = 0;
    s.AddButton("Low", {960, 540}, {400, 200}, &low);
    s.AddButton("High", {1000, 540}, {200, 100}, &high);  // drawn later: on top
    s.Tap({1000, 540});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    // Within Low (760..1160) but 100 to the left of High's picture.
    s.Tap({800, 540});
    EXPECT_EQ(low, 1);
}

// Of the things lying over the button, only an Image that is a raycast target stops the pointer,
// and a new Image is one by default. Each is made after the button and so lies above it.
TEST(HitTesting, PicturesBlockButtonsBelowButLabelsAndPassThroughImagesDoNot) {
    UIScene s;
    int clicks = 0;
    s.AddButton("Play", {960, 540}, {200, 100}, &clicks);
    Object& label = s.Element("Caption", {0, 0}, {200, 100}, {960, 540});
    label.AddComponent<engine::TextLabel>().text = "Play";
    s.Tap({960, 540});
    EXPECT_EQ(clicks, 1);

    Object& glass = s.Element("Glass", {0.5f, 0.5f}, {1920, 1080});
    glass.AddComponent<engine::Image>().raycastTarget = false;
    s.Tap({960, 540});
    EXPECT_EQ(clicks, 2);

    Object& dim = s.Element("Dialog shade", {0.5f, 0.5f}, {1920, 1080});
    dim.AddComponent<engine::Image>();
    s.Tap({960, 540});
    s.Tap({1080, 540});  // in the button's margin: the shade still covers it
    EXPECT_EQ(clicks, 2);
    // HitTest works in screen pixels, so the reference point is converted first. It returns the
    // object that stopped the pointer, here one without a button.
    EXPECT_EQ(s.ui.HitTest(s.scene(), s.Screen({960, 540})), &dim);
}

TEST(HitTesting, PartsOfAButtonPressTheButton) {
    UIScene s;
    int clicks = 0;
    engine::Button& b = s.AddButton("Shop", {960, 540}, {300, 150}, &clicks);
    // The icon has its own Image on top of the button's, so it is what the pointer meets; the
    // press has to go up to the Button on its parent.
    Object& icon = s.Element("Icon", {0.5f, 0.5f}, {80, 80}, {}, &b.object());
    icon.AddComponent<engine::Image>();
    s.Tap({960, 540});
    EXPECT_EQ(clicks, 1);
}

// The order of claims is a button's own picture first, then a margin, then a picture that belongs
// to no button.
TEST(HitTesting, MarginsWinOverPicturesBelowButNotOverAnotherButton) {
    UIScene s;
    int left = 0, right = 0;
    Object& back = s.Element("Background", {0.5f, 0.5f}, {1920, 1080});
    back.AddComponent<engine::Image>();
    s.AddButton("Left", {800, 540}, {200, 100}, &left);     // x 700..900
    s.AddButton("Right", {1120, 540}, {200, 100}, &right);  // x 1020..1220, drawn later
    s.Tap({910, 540});                                      // past Left's picture, in its margin, over the background
    EXPECT_EQ(left, 1);
    s.Tap({1010, 540});  // in Right's margin
    EXPECT_EQ(right, 1);
    s.Tap({895, 540});  // on Left's picture, inside Right's (wider) margin as well
    engine::Button* rightButton = s.scene().Find("Right")->GetComponent<engine::Button>();
    // Right now reaches back to 1020 - 150 = 870, over Left's picture (700..900). The tap at 895
    // is in both areas and still goes to Left, though Right is drawn later.
    rightButton->hitMargin = 150;
    s.Tap({895, 540});
    // The taps at 910, 895 and 895 again.
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 1);
}

// Touch buttons: the on-screen pad.
class TouchPad : public ::testing::Test {
protected:
    // Each pad is 200 wide around its position: Left covers x 50..250, Right 300..500 and Jump
    // 1670..1870, so there is a gap between neighbours.
    TouchPad() {
        left = &Pad("Left", Control::Left, {150, 150});
        right = &Pad("Right", Control::Right, {400, 150});
        jump = &Pad("Jump", Control::Jump, {1770, 150});
    }
    TouchButton& Pad(const char* name, Control c, Vec2 at) {
        Object& o = s.Element(name, {0, 0}, {200, 200}, at);
        // The picture is what gives the pad an area to be hit.
        o.AddComponent<engine::Image>();
        auto& t = o.AddComponent<TouchButton>();
        t.control = c;
        return t;
    }
    UIScene s;
    // These point at components that the scene in s owns. Once a test loads the scene again they
    // must not be used.
    TouchButton *left, *right, *jump;
};

TEST_F(TouchPad, TwoFingersHoldTwoControls) {
    s.Down({400, 150}, 1);  // finger 1 on Right
    auto& in = s.Latched();
    EXPECT_TRUE(in.Held(Control::Right));
    // A held control shows on the axis as well, not only under its own name.
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 1);
    s.Down({1770, 150}, 2);  // finger 2 on Jump, Right still held
    s.Latched();
    EXPECT_TRUE(in.Down(Control::Jump));
    EXPECT_TRUE(in.Held(Control::Right));
    // Down is true for one latch only, while Held lasts as long as the finger rests.
    EXPECT_FALSE(in.Down(Control::Right));  // no second press
    s.Up({1770, 150}, 2);
    s.Latched();
    EXPECT_TRUE(in.Up(Control::Jump));
    EXPECT_TRUE(in.Held(Control::Right));
    s.Up({400, 150}, 1);
    s.Latched();
    EXPECT_FALSE(in.Held(Control::Right));
    EXPECT_TRUE(in.Up(Control::Right));
}

// Both the press and the release arrive before the input is latched. If only the final state were
// looked at, a quick tap would be lost.
TEST_F(TouchPad, APressAndReleaseWithinOneFrameStillCounts) {
    s.Tap({1770, 150}, 3);
    auto& in = s.Latched();
    EXPECT_TRUE(in.Down(Control::Jump));
    EXPECT_TRUE(in.GetButtonDown("Jump"));
}

// Unlike an ordinary button, a pad takes over a finger that slides onto it. The thumb can go from
// Left to Right without lifting, and the control it leaves is released in the same step.
TEST_F(TouchPad, SlidingOffReleasesAndOntoAnotherHoldsThatOne) {
    s.Down({150, 150}, 7);
    auto& in = s.Latched();
    EXPECT_TRUE(in.Held(Control::Left));
    EXPECT_TRUE(left->held());
    s.Move({400, 150}, 7);  // slid onto Right
    s.Latched();
    EXPECT_FALSE(in.Held(Control::Left));
    EXPECT_TRUE(in.Held(Control::Right));
    EXPECT_FALSE(left->held());
    EXPECT_TRUE(right->held());
    s.Move({960, 700}, 7);  // off every button
    s.Latched();
    EXPECT_FALSE(in.Held(Control::Right));
    EXPECT_FALSE(right->held());
}

// The control is let go only when the last finger on the pad has lifted.
TEST_F(TouchPad, TwoFingersOnOneButtonHoldUntilBothLift) {
    s.Down({150, 150}, 1);
    s.Down({160, 160}, 2);
    s.Up({150, 150}, 1);
    auto& in = s.Latched();
    EXPECT_TRUE(in.Held(Control::Left));
    s.Up({160, 160}, 2);
    s.Latched();
    EXPECT_FALSE(in.Held(Control::Left));
}

TEST_F(TouchPad, DeactivatingTheButtonReleasesIt) {
    s.Down({400, 150}, 1);
    s.Down({1770, 150}, 2);
    right->object().SetActive(false);  // the pad hides (pause menu)
    // Refresh is what follows up the change here, as the resting fingers send no event of their
    // own. Jump has its own finger and stays held.
    s.ui.Refresh(s.g());
    auto& in = s.Latched();
    EXPECT_FALSE(in.Held(Control::Right));
    EXPECT_TRUE(in.Held(Control::Jump));
    right->object().SetActive(true);  // shown again: the resting finger does not press it
    s.ui.Refresh(s.g());
    s.Latched();
    EXPECT_FALSE(in.Held(Control::Right));
}

TEST_F(TouchPad, TheMouseIsOneMoreFinger) {
    // The mouse has an identifier of its own, so it does not clash with finger 0 and both can hold
    // a control at once.
    s.Down({400, 150}, UISystem::kMouse);
    s.Down({1770, 150}, 0);
    auto& in = s.Latched();
    EXPECT_TRUE(in.Held(Control::Right));
    EXPECT_TRUE(in.Held(Control::Jump));
    // Lets go of every pointer at once, with no release events sent.
    s.ui.CancelAll(s.g());
    s.Latched();
    EXPECT_FALSE(in.Held(Control::Right));
    EXPECT_FALSE(in.Held(Control::Jump));
}

TEST_F(TouchPad, ASceneChangeLetsGo) {
    s.Down({400, 150}, 1);
    s.g().LoadSceneNow("UI");  // the same scene, built again: the pad is gone
    // Finger 1 never lifted, yet its control must not stay held once the pad it pressed is gone.
    s.ui.Refresh(s.g());
    auto& in = s.Latched();
    EXPECT_FALSE(in.Held(Control::Right));
}

TEST(TouchButtonFields, ControlIsSetByName) {
    UIScene s;
    Object& o = s.Element("Pad", {0, 0}, {10, 10});
    auto& t = o.AddComponent<TouchButton>();
    // Acts as a loader would: it is offered the fields by name and fills in just this one, as
    // text.
    struct SetControl : engine::PartialFieldVisitor {
        std::string value;
        void Field(std::string_view n, std::string& v) override {
            if (n == "control") v = value;
        }
    } set;
    set.value = "Fire1";
    t.Fields(set);
    EXPECT_EQ(t.control, Control::Fire1);
    set.value = "Dance";
    ::testing::internal::CaptureStderr();
    // Only this call is captured, so the message can come from nothing but the unknown name.
    t.Fields(set);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(t.control, Control::Fire1);  // kept
    EXPECT_NE(log.find("Dance"), std::string::npos);
}

}  // namespace
