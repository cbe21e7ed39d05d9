/*
 * Checks the arithmetic that maps window pixels to world points and back, and the choice of a
 * scene's main camera. Most tests build a CameraView directly from a centre, a half height and a
 * window size, so they need neither a scene nor a renderer. The last one builds a game, because
 * there the answer depends on tags, on which objects are active and on where the camera's object
 * stands.
 */
#include "engine/render.h"
#include "engine/core.h"
#include "support/TestNames.h"
#include "tests/support/TestGame.h"

#include <gtest/gtest.h>

using engine::Camera;
using engine::CameraView;
using engine::Vec2;

namespace {

// orthographicSize is half the visible height in world units, so 5.4 shows 10.8 units from bottom
// to top whatever the window's width.
struct WindowCase {
    int width, height;
    Vec2 center;
    float orthographicSize;
};

class CameraViewTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(CameraViewTest, ScreenAndWorldRoundTrip) {
    const WindowCase& c = GetParam();
    CameraView view{c.center, c.orthographicSize, c.width, c.height};
    for (Vec2 screen : {Vec2{0, 0}, Vec2{float(c.width), float(c.height)}, Vec2{17.5f, 333.25f},
                        Vec2{c.width * 0.5f, c.height * 0.5f}}) {
        // The error is measured in pixels. The point (17.5, 333.25) lies outside the 1 x 1 window,
        // so the mapping has to hold beyond the window's edges too.
        Vec2 back = view.WorldToScreen(view.ScreenToWorld(screen));
        EXPECT_NEAR(back.x, screen.x, 1e-3);
        EXPECT_NEAR(back.y, screen.y, 1e-3);
    }
    // The window's middle is the camera's centre; its corners are the view's.
    Vec2 middle = view.ScreenToWorld({c.width * 0.5f, c.height * 0.5f});
    EXPECT_NEAR(middle.x, c.center.x, 1e-4);
    EXPECT_NEAR(middle.y, c.center.y, 1e-4);
    engine::WorldRect rect = view.VisibleRect();
    Vec2 topLeft = view.ScreenToWorld({0, 0}), bottomRight = view.ScreenToWorld({float(c.width), float(c.height)});
    EXPECT_NEAR(topLeft.x, rect.min.x, 1e-3);
    EXPECT_NEAR(topLeft.y, rect.max.y, 1e-3);  // screen y runs down, world y up
    EXPECT_NEAR(bottomRight.x, rect.max.x, 1e-3);
    EXPECT_NEAR(bottomRight.y, rect.min.y, 1e-3);
    // Height is fixed by the camera; width follows the window's shape.
    EXPECT_NEAR(rect.height(), 2 * c.orthographicSize, 1e-4);
    // For 1920 x 1080 at size 5.4 this is 10.8 * 1920 / 1080 = 19.2 units. The product starts with
    // a float, so the division by the height does not truncate.
    EXPECT_NEAR(rect.width(), 2 * c.orthographicSize * c.width / c.height, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Windows, CameraViewTest,
                         ::testing::Values(WindowCase{1920, 1080, {0, 0}, 5.4f}, WindowCase{1280, 720, {12, -3}, 5.4f},
                                           WindowCase{2400, 1080, {-40.5f, 7}, 5.4f}, WindowCase{720, 1280, {3, 3}, 8},
                                           WindowCase{1, 1, {0, 0}, 0.5f}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             const WindowCase& c = info.param;
                             return testing_support::TestName(std::to_string(c.width) + "x" + std::to_string(c.height) +
                                                              " size " + testing_support::Number(c.orthographicSize));
                         });

TEST(CameraView, KnownPointsAt1280x720) {
    CameraView view{{10, 2}, 5.4f, 1280, 720};
    EXPECT_NEAR(view.PixelsPerUnit(), 720 / 10.8f, 1e-4);
    Vec2 s = view.WorldToScreen({11, 3});  // one unit right and up of the centre
    // 720 pixels over 10.8 units is about 66.67 pixels a unit, so the point lands near (706.67,
    // 293.33). The y term is subtracted because moving up in the world lowers the pixel row.
    EXPECT_NEAR(s.x, 640 + 720 / 10.8f, 1e-3);
    EXPECT_NEAR(s.y, 360 - 720 / 10.8f, 1e-3);
}

TEST(CameraView, ZeroSizeDoesNotDivideByZero) {
    // A size of 0 makes the visible height 0, and a plain 600 / 0 would give infinity, which would
    // then spread into each converted point.
    CameraView view{{0, 0}, 0, 800, 600};
    EXPECT_TRUE(std::isfinite(view.PixelsPerUnit()));
    EXPECT_TRUE(std::isfinite(view.ScreenToWorld({10, 10}).x));
}

TEST(MainCamera, IsTheActiveTaggedCamera) {
    testing_support::TestGame g({"Cameras"});
    auto& untagged = g.scene().CreateObject("Other");
    untagged.AddComponent<Camera>();
    // A camera without the tag is not used as a fallback: the result is null, so callers must be
    // ready for a scene with no main camera.
    EXPECT_EQ(Camera::Main(g.scene()), nullptr);

    auto& first = g.scene().CreateObject("First");
    first.SetTag("MainCamera");
    Camera& a = first.AddComponent<Camera>();
    auto& second = g.scene().CreateObject("Second");
    second.SetTag("MainCamera");
    Camera& b = second.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(g.scene()), &a);
    // With two tagged cameras the one created first was chosen. Switching its object off is enough
    // to hand the role to the second, with no other call in between.
    first.SetActive(false);
    EXPECT_EQ(Camera::Main(g.scene()), &b);

    second.SetPosition({4, 5, -10});
    CameraView v = b.View(1920, 1080);
    // The view's centre takes x and y from the object and drops z. The size was not set on this
    // camera, so 5.4 is the component's default.
    EXPECT_EQ(v.center, (Vec2{4, 5}));
    EXPECT_EQ(v.orthographicSize, 5.4f);
}

}  // namespace
