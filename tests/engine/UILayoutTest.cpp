/*
 * Checks where UI elements land on the screen and what is drawn there. The layout tests build a
 * canvas scene with UIScene, ask PlaceElement for a box and compare it with numbers worked out
 * from a reference height of 1080. Element positions count upwards from the anchor while screen
 * boxes count downwards from the top, which is why the vertical terms change sign. The drawing
 * tests render a window of 192 × 108, where ten reference pixels make one screen pixel, and read
 * single pixels back.
 */
#include "engine/render.h"
#include "tests/engine/RenderTestSupport.h"
#include "tests/engine/UITestSupport.h"

#include <gtest/gtest.h>

using namespace ui_test;
using engine::PlaceElement;
using engine::ScreenBox;
using engine::UIRect;

namespace {

// The 0.01 px allowed covers float rounding of scales such as 600 / 1080; the label tells which
// element was off.
void ExpectBox(const ScreenBox& got, const ScreenBox& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01) << what;
    EXPECT_NEAR(got.y, want.y, 0.01) << what;
    EXPECT_NEAR(got.w, want.w, 0.01) << what;
    EXPECT_NEAR(got.h, want.h, 0.01) << what;
}

struct Window {
    int width, height;
};

class UILayout : public ::testing::TestWithParam<Window> {};

// Only the height sets the scale. At 800 × 600 it is 0.556, so the corner box is 111 px wide and
// starts at 800 - 250 × 0.556 = 661.
TEST_P(UILayout, ElementsScaleWithHeightAndKeepToTheirAnchors) {
    const auto [w, h] = GetParam();
    UIScene s(w, h);
    const float k = h / 1080.0f;  // screen pixels per reference pixel

    // 200 × 100, its top-right corner 50 px in from the right and 40 down from the top.
    Object& corner = s.Element("Corner", {1, 1}, {200, 100}, {-50, -40});
    // With the pivot on its own top-right corner the offset is measured to that corner: the left
    // edge is 50 + 200 = 250 reference pixels from the right side of the window.
    corner.GetComponent<UIRect>()->pivot = {1, 1};
    // Centred, 300 × 300.
    Object& middle = s.Element("Middle", {0.5f, 0.5f}, {300, 300});
    // Bottom-left, pivot at its own bottom-left, 20 px in.
    Object& bottomLeft = s.Element("BottomLeft", {0, 0}, {120, 60}, {20, 20});
    bottomLeft.GetComponent<UIRect>()->pivot = {0, 0};
    // A bar across the whole bottom, 100 px high.
    Object& bar = s.Element("Bar", {0, 0}, {0, 100});
    auto* barRect = bar.GetComponent<UIRect>();
    // The anchors now span the full width, and the element's width of 0 is added to that span.
    // Both have y = 0, so the height stays the plain 100.
    barRect->anchorMax = {1, 0};
    barRect->pivot = {0.5f, 0};

    ExpectBox(PlaceElement(corner, w, h)->box, {w - 250 * k, 40 * k, 200 * k, 100 * k}, "corner");
    ExpectBox(PlaceElement(middle, w, h)->box, {w / 2.0f - 150 * k, h / 2.0f - 150 * k, 300 * k, 300 * k}, "middle");
    ExpectBox(PlaceElement(bottomLeft, w, h)->box, {20 * k, h - 80 * k, 120 * k, 60 * k}, "bottom-left");
    ExpectBox(PlaceElement(bar, w, h)->box, {0, h - 100 * k, float(w), 100 * k}, "bar");
    // The canvas object takes up the whole window.
    ExpectBox(PlaceElement(*s.canvasObject, w, h)->box, {0, 0, float(w), float(h)}, "canvas");
}

TEST_P(UILayout, ChildrenLayOutInTheirParentAndFollowItsScale) {
    const auto [w, h] = GetParam();
    UIScene s(w, h);
    const float k = h / 1080.0f;
    Object& panel = s.Element("Panel", {0.5f, 0.5f}, {800, 400});
    // The centre is 40 in from the corner on both axes, half of the size of 80, so the box lies
    // flush with the panel's edges.
    Object& close = s.Element("Close", {1, 1}, {80, 80}, {-40, -40}, &panel);  // in the panel's top-right corner
    panel.SetLocalScale({0.5f, 0.5f, 1});
    Object& label = s.scene().CreateObject("Label", &close);  // no UIRect: a point at the middle
    float cx = w / 2.0f, cy = h / 2.0f;
    // Panel: 400 × 200 on screen around the middle; its corner child shrinks with it.
    ExpectBox(PlaceElement(panel, w, h)->box, {cx - 200 * k, cy - 100 * k, 400 * k, 200 * k}, "panel");
    // The panel's half scale makes the 80 box 40 and halves its offset too, so it stays flush with
    // the scaled corner.
    ExpectBox(PlaceElement(close, w, h)->box, {cx + 200 * k - 40 * k, cy - 100 * k, 40 * k, 40 * k}, "close");
    auto placed = PlaceElement(label, w, h);
    ASSERT_TRUE(placed);
    // The scale reported is that of the parents alone, without the canvas scale k, so it is 0.5 in
    // every window.
    EXPECT_EQ(placed->scale, (Vec2{0.5f, 0.5f}));
    // The middle of Close: 200 to the panel's edge less half of its 40.
    EXPECT_NEAR(placed->box.center().x, cx + 180 * k, 0.01);
    EXPECT_NEAR(placed->box.w, 50 * k, 0.01);  // a default UIRect is 100 × 100
}

INSTANTIATE_TEST_SUITE_P(Windows, UILayout,
                         ::testing::Values(Window{1920, 1080}, Window{1280, 720}, Window{2400, 1080}, Window{800, 600}),
                         [](const auto& info) {
                             // Gives names such as 1280x720, which keep to the letters and digits
                             // googletest accepts.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(UILayoutRules, ACanvasWithAMinimumWidthShrinksOnNarrowScreensOnly) {
    struct Case {
        int w, h;
        float scale;
    };
    // The lower of the height scale and width / minimumWidth wins. 1440 / 1920 = 0.75 is below the
    // height scale of 1 and is used; 2400 / 1920 = 1.25 is above it and is not.
    for (Case c : {Case{2400, 1080, 1.0f}, Case{1920, 1080, 1.0f}, Case{1440, 1080, 0.75f}}) {
        UIScene s(c.w, c.h);
        s.canvas->minimumWidth = 1920;
        Object& card = s.Element("Card", {0.5f, 0.5f}, {1920, 400});
        auto placed = PlaceElement(card, c.w, c.h);
        ASSERT_TRUE(placed);
        EXPECT_NEAR(placed->canvasScale, c.scale, 1e-4) << c.w;
        EXPECT_GE(placed->box.x, -0.01f) << "the whole width shows at " << c.w;
        EXPECT_LE(placed->box.x + placed->box.w, c.w + 0.01f) << c.w;
    }
}

// Without a canvas among its parents an element has no placement, so the result must be tested
// before it is used.
TEST(UILayoutRules, OutsideACanvasNothingIsPlaced) {
    testing_support::TestGame g({"World"});
    Object& o = g.scene().CreateObject("Loose");
    o.AddComponent<UIRect>();
    EXPECT_FALSE(PlaceElement(o, 1920, 1080));
    EXPECT_EQ(engine::CanvasOf(o), nullptr);
}

// The flip is reported in the flags and kept out of the box: 960 - 50 = 910 and 540 - 25 = 515,
// with the width still 100.
TEST(UILayoutRules, NegativeScaleMirrorsButTheBoxStaysPositive) {
    UIScene s;
    Object& e = s.Element("Flipped", {0.5f, 0.5f}, {100, 50});
    e.SetLocalScale({-1, 1, 1});
    auto p = PlaceElement(e, 1920, 1080);
    EXPECT_TRUE(p->mirroredX);
    EXPECT_FALSE(p->mirroredY);
    ExpectBox(p->box, {910, 515, 100, 50}, "flipped");
}

TEST(UILayoutRules, DrawOrderIsCanvasOrderThenDepthFirst) {
    UIScene s;
    Object& a = s.Element("A", {0.5f, 0.5f}, {10, 10});
    Object& a1 = s.Element("A1", {0.5f, 0.5f}, {10, 10}, {}, &a);
    Object& b = s.Element("B", {0.5f, 0.5f}, {10, 10});
    Object& hidden = s.Element("Hidden", {0.5f, 0.5f}, {10, 10}, {}, &b);
    hidden.SetActive(false);
    // The canvases are made in another order than they are drawn, so only sortingOrder can give
    // the expected list.
    Object& top = s.scene().CreateObject("Top canvas");
    top.AddComponent<engine::Canvas>().sortingOrder = 5;
    Object& onTop = s.Element("OnTop", {0.5f, 0.5f}, {10, 10}, {}, &top);
    Object& under = s.scene().CreateObject("Under canvas");
    under.AddComponent<engine::Canvas>().sortingOrder = -1;
    std::vector<std::string> order;
    // The canvas objects are visited as well, each before its children. An inactive element is
    // skipped.
    engine::ForEachElement(s.scene(), 1920, 1080,
                           [&](Object& o, const engine::UIPlacement&) { order.push_back(o.name()); });
    EXPECT_EQ(order, (std::vector<std::string>{"Under canvas", "Canvas", "A", "A1", "B", "Top canvas", "OnTop"}));
    (void)a1;
    (void)onTop;
}

// The UI drawn: images fill their boxes, later ones on top; texts too.
TEST(UIDrawing, ImagesAndLabelsAreDrawnInTheirBoxes) {
    render_test::Assets assets;
    assets.WriteSquareSvg("red.svg", "#ff0000");
    assets.WriteHalvesSvg("halves.svg", "#ff0000", "#0000ff");
    engine::Renderer renderer(192, 108);  // a tenth of the reference size
    UIScene s(192, 108);
    // On screen Back covers x 46..146 and Front x 76..116, so the samples at 81 and 111 fall on
    // Front, 66 on Back alone and 36 on neither.
    Object& back = s.Element("Back", {0.5f, 0.5f}, {1000, 800});
    back.AddComponent<engine::Image>().sprite.image = "red.svg";
    Object& front = s.Element("Front", {0.5f, 0.5f}, {400, 400});
    front.AddComponent<engine::Image>().sprite.image = "halves.svg";
    Object& bar = s.Element("Bar", {0, 1}, {600, 100}, {300, -50});
    auto& fill = bar.AddComponent<engine::Image>();
    fill.sprite.image = "red.svg";
    fill.fillAmount = 0.5f;  // 300 px of 600 shown
    // On screen x 152..192, y 98..108. The fitted square is 10 px wide, x 167..177, so 172 is
    // inside it and 157 is in the empty part of the box.
    Object& wide = s.Element("Fit", {1, 0}, {400, 100}, {-200, 50});
    auto& fit = wide.AddComponent<engine::Image>();
    fit.sprite.image = "red.svg";
    fit.preserveAspect = true;                           // a square in a 4:1 box: 100 × 100 in the middle
    Object& shade = s.Element("Shade", {0, 0}, {0, 0});  // the whole left half, in plain green
    // Stretches over half the width and the full height, 96 × 108 px on screen. It has no sprite,
    // so its plain colour is drawn, and a quarter of 96 makes the 24 px sampled below.
    shade.GetComponent<UIRect>()->anchorMax = {0.5f, 1};
    shade.GetComponent<UIRect>()->pivot = {0, 0};
    auto& plain = shade.AddComponent<engine::Image>();
    plain.color = engine::Color::FromRgb255(0, 255, 0, 255);
    plain.fillAmount = 0.25f;  // of it, the first quarter
    renderer.DrawScene(s.scene());
    auto frame = engine::CaptureFrame(renderer.sdl());
    auto px = [&](int x, int y) {
        // Rows lie pitch bytes apart, which may be more than four times the width.
        const auto* p = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 4;
        return render_test::Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ(px(96 - 15, 54), render_test::kRed);    // left half of the front image
    EXPECT_EQ(px(96 + 15, 54), render_test::kBlue);   // right half
    EXPECT_EQ(px(96 - 30, 54), render_test::kRed);    // the back image around it
    EXPECT_EQ(px(96 - 60, 54), render_test::kBlack);  // past the back image
    EXPECT_EQ(px(27, 5), render_test::kRed);          // filled part of the bar (x 0..30)
    EXPECT_EQ(px(40, 5), render_test::kBlack);        // unfilled part
    EXPECT_EQ(px(20, 60), render_test::kGreen);       // the plain shade on top, x 0..24
    EXPECT_EQ(px(28, 60), render_test::kBlack);
    EXPECT_EQ(px(192 - 20, 108 - 5), render_test::kRed);  // the fitted square
    EXPECT_EQ(px(192 - 35, 108 - 5), render_test::kBlack);
    // One for each image; the canvas object is placed too but has nothing to draw.
    EXPECT_EQ(renderer.stats().uiElements, 5);
}

TEST(UIDrawing, ButtonLooksPressedAndDisabled) {
    render_test::Assets assets;
    assets.WriteSquareSvg("white.svg", "#ffffff");
    engine::Renderer renderer(192, 108);
    UIScene s(192, 108);
    engine::Button& b = s.AddButton("Button", {960, 540}, {400, 400});
    b.object().GetComponent<engine::Image>()->sprite.image = "white.svg";
    // Draws a new frame on each call, so a change to the button shows in the next value. The
    // sprite is white, so 255 means that no tint is applied; one channel is enough to tell.
    auto centre = [&] {
        renderer.DrawScene(s.scene());
        auto frame = engine::CaptureFrame(renderer.sdl());
        const auto* p = static_cast<const Uint8*>(frame->pixels) + 54 * frame->pitch + 96 * 4;
        return int(p[0]);
    };
    EXPECT_EQ(centre(), 255);
    s.Down({960, 540});
    EXPECT_LT(centre(), 220);  // darker while held
    s.Up({960, 540});
    EXPECT_EQ(centre(), 255);
    // Set without any pointer event: the next frame has to pick it up by itself.
    b.interactable = false;
    EXPECT_LT(centre(), 160);  // half see-through over black
}

}  // namespace
