/*
 * Draws small scenes with a headless renderer and compares single pixels with the colours expected
 * there. A test puts named pictures in a temporary assets folder, adds sprites that refer to them
 * by file name, calls Draw, then reads the captured frame at a world point or a pixel. Those reads
 * see the last captured frame, so a change to the scene shows up only after another Draw. Pure red
 * and blue pictures on a black background let most checks ask for exact equality, and the
 * renderer's counters show what was skipped or grouped.
 */
#include "engine/physics.h"
#include "engine/render.h"
#include "tests/engine/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace render_test;
using engine::Object;
using engine::SpriteRenderer;
using engine::Vec2;
using engine::Vec3;
using engine::WrapDegrees;

namespace {

// The order of calls matters: among sprites of equal sorting order, the one added later is drawn
// on top. The returned reference lets a test adjust the component before drawing. At the default
// scale of 8 pixels a unit, the default size covers 16 x 16 pixels.
SpriteRenderer& AddSprite(engine::Scene& scene, const std::string& name, const std::string& image, Vec3 at,
                          int order = 0, Vec2 size = {2, 2}) {
    Object& o = scene.CreateObject(name);
    o.SetPosition(at);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite.image = image;
    r.sprite.size = size;
    r.sortingOrder = order;
    return r;
}

// assets is declared before d, so the folder is in place before the game and renderer exist and is
// removed after they are gone. Members are destroyed in reverse order, so swapping the two would
// change that.
class SpriteDrawing : public ::testing::Test {
protected:
    SpriteDrawing() {
        assets.WriteSquareSvg("red.svg", "#ff0000");
        assets.WriteSquareSvg("blue.svg", "#0000ff");
        assets.WriteHalvesSvg("halves.svg", "#ff0000", "#0000ff");
    }
    Assets assets;
    DrawingScene d;
};

TEST_F(SpriteDrawing, DrawsAtTheObjectsPlaceAndSize) {
    AddSprite(d.scene(), "Red", "red.svg", {2, 1, 0}, 0, {2, 2});
    d.Draw();
    EXPECT_EQ(d.At({2, 1}), kRed);
    // A 2 x 2 sprite centred on (2, 1) covers x 1 to 3 and y 0 to 2, so this point is just inside
    // its lower left corner.
    EXPECT_EQ(d.At({1.2f, 0.2f}), kRed);
    EXPECT_EQ(d.At({0.7f, 1}), kBlack);  // just left of it
    EXPECT_EQ(d.At({2, 2.3f}), kBlack);  // just above
    EXPECT_EQ(d.renderer.stats().sprites, 1);
}

TEST_F(SpriteDrawing, PivotSetsWhichPointSitsOnThePosition) {
    auto& r = AddSprite(d.scene(), "Red", "red.svg", {0, 0, 0}, 0, {2, 2});
    r.sprite.pivot = {0, 0};  // bottom-left corner on the position
    d.Draw();
    // The sprite now covers 0 to 2 on both axes. With a centred pivot it would cover -1 to 1, and
    // the second point would be red as well.
    EXPECT_EQ(d.At({1, 1}), kRed);
    EXPECT_EQ(d.At({-0.5f, -0.5f}), kBlack);
}

struct OrderCase {
    const char* name;
    int firstOrder, secondOrder;
    Rgb onTop;  // first is red, second is blue
};

// SpriteDrawing already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class SpriteOrder : public SpriteDrawing, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SpriteOrder, HigherOrderThenLaterCreationIsOnTop) {
    const OrderCase& c = GetParam();
    AddSprite(d.scene(), "First", "red.svg", {0, 0, 0}, c.firstOrder);
    AddSprite(d.scene(), "Second", "blue.svg", {0.5f, 0, 0}, c.secondOrder);
    d.Draw();
    // The first sprite spans x -1 to 1 and the second -0.5 to 1.5, so 0.25 lies where they overlap
    // and shows which was drawn last.
    EXPECT_EQ(d.At({0.25f, 0}), c.onTop);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteOrder,
                         ::testing::Values(OrderCase{"SameOrderLaterWins", 0, 0, kBlue},
                                           OrderCase{"HigherFirstWins", 5, 0, kRed},
                                           OrderCase{"HigherSecondWins", -1, 3, kBlue},
                                           OrderCase{"NegativeBelowZero", 0, -2, kRed}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SpriteDrawing, ZAndDepthDoNotChangeTheOrder) {
    // Both keep sorting order 0, so creation order decides: the red sprite's smaller z does not
    // bring it in front of the blue one added after it.
    AddSprite(d.scene(), "Near", "red.svg", {0, 0, -5});
    AddSprite(d.scene(), "Far", "blue.svg", {0, 0, 5});
    d.Draw();
    EXPECT_EQ(d.At({0, 0}), kBlue);
}

struct MirrorCase {
    const char* name;
    Vec3 rotation;
    Vec3 scale;
    bool flipX;
    bool underTurnedParent;
    Rgb left;  // colour seen left of the centre (unmirrored: red)
};

class SpriteMirror : public SpriteDrawing, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(SpriteMirror, LeftSideShows) {
    const MirrorCase& c = GetParam();
    auto& r = AddSprite(d.scene(), "Halves", "halves.svg", {0, 0, 0});
    Object& o = r.object();
    if (c.underTurnedParent) {
        Object& parent = d.scene().CreateObject("Parent");
        parent.SetRotation({0, 180, 0});
        o.SetParent(&parent, false);
    }
    // Rotation and scale are set as local values after parenting, so the parent's half turn comes
    // on top of the case's own.
    o.SetLocalRotation(c.rotation);
    o.SetLocalScale(c.scale);
    r.flipX = c.flipX;
    d.Draw();
    // The other side must show the other colour, so a picture that is missing or filled with one
    // colour fails whatever the case expects.
    Rgb right = c.left == kRed ? kBlue : kRed;
    EXPECT_EQ(d.At({-0.5f, 0.2f}), c.left);
    EXPECT_EQ(d.At({0.5f, 0.2f}), right);
}

// Each left-right reversal swaps the colours and two cancel out: a half turn about y with scale x
// of -1 leaves red on the left. HalfTurnInPlane swaps the sides by rotation alone, while a
// negative scale y swaps top and bottom, which these halves do not show.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteMirror,
                         ::testing::Values(MirrorCase{"Plain", {0, 0, 0}, {1, 1, 1}, false, false, kRed},
                                           MirrorCase{"TurnedAboutY", {0, 180, 0}, {1, 1, 1}, false, false, kBlue},
                                           MirrorCase{"NegativeScaleX", {0, 0, 0}, {-1, 1, 1}, false, false, kBlue},
                                           MirrorCase{"FlipX", {0, 0, 0}, {1, 1, 1}, true, false, kBlue},
                                           MirrorCase{"TurnedAndFlipped", {0, 180, 0}, {1, 1, 1}, true, false, kRed},
                                           MirrorCase{"TurnedTwice", {0, -180, 0}, {-1, 1, 1}, false, false, kRed},
                                           MirrorCase{"ParentTurned", {0, 0, 0}, {1, 1, 1}, false, true, kBlue},
                                           MirrorCase{"HalfTurnInPlane", {0, 0, 180}, {1, 1, 1}, false, false, kBlue},
                                           MirrorCase{"NegativeScaleY", {0, 0, 0}, {1, -1, 1}, false, false, kRed}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SpriteDrawing, QuarterTurnInPlaneRotatesThePicture) {
    auto& r = AddSprite(d.scene(), "Halves", "halves.svg", {0, 0, 0});
    r.object().SetRotation({0, 0, 90});  // anticlockwise: the left half goes to the bottom
    d.Draw();
    // Both points have x 0.2, which is in the blue half of an upright picture, so red at the lower
    // one proves the turn.
    EXPECT_EQ(d.At({0.2f, -0.5f}), kRed);
    EXPECT_EQ(d.At({0.2f, 0.5f}), kBlue);
}

// Pictures far larger than the view, upright and turned, on a phone-sized
// target: the software renderer used to read past the texture on these.
TEST(SpriteDrawingLarge, PicturesLargerThanTheViewDrawWhetherUprightOrTurned) {
    Assets assets;
    assets.WriteHalvesSvg("halves.svg", "#ff0000", "#0000ff", 1024);
    // The view is 19.2 x 10.8 units at about 66.67 pixels a unit, so even the 20-unit picture
    // covers it when upright, and the 1000-unit one is some 66,667 pixels wide.
    DrawingScene d(1280, 720, 5.4f);
    auto& r = AddSprite(d.scene(), "Huge", "halves.svg", {0, 0, 0});
    for (float size : {20.0f, 60.0f, 1000.0f})
        for (float degrees : {0.0f, 0.5f, 30.0f, 90.0f, 179.0f}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees, " << size << " units");
            r.sprite.size = {size, size};
            r.object().SetRotation({0, 0, degrees});
            d.Draw();
            // Points a little way into each half, along the picture's own axis.
            float turn = degrees * 3.14159265f / 180, c = std::cos(turn), sn = std::sin(turn);
            // The picture's own x axis points along (c, sn). At 90 degrees the points are (0, -2)
            // and (0, 2), the left half being at the bottom. At 1000 units one of the picture's
            // 1024 columns is nearly a unit wide, so two units keeps clear of the seam.
            EXPECT_EQ(d.At({-2 * c, -2 * sn}), kRed);
            EXPECT_EQ(d.At({2 * c, 2 * sn}), kBlue);
        }
}

TEST_F(SpriteDrawing, ScaleOfParentsApplies) {
    Object& parent = d.scene().CreateObject("Parent");
    parent.SetLocalScale({2, 2, 1});
    auto& r = AddSprite(d.scene(), "Red", "red.svg", {0, 0, 0}, 0, {1, 1});
    // Passing false lets the parent's scale act on the sprite: 1 x 1 becomes 2 x 2 and spans -1 to
    // 1. Unscaled it would end at 0.5 and miss the point at 0.8.
    r.object().SetParent(&parent, false);
    d.Draw();
    EXPECT_EQ(d.At({0.8f, 0.8f}), kRed);  // 2 × 2 units big
    EXPECT_EQ(d.At({1.2f, 0}), kBlack);
}

TEST_F(SpriteDrawing, InactiveAndDisabledAreNotDrawn) {
    auto& hidden = AddSprite(d.scene(), "Hidden", "red.svg", {-2, 0, 0});
    hidden.object().SetActive(false);
    auto& off = AddSprite(d.scene(), "Off", "blue.svg", {2, 0, 0});
    off.enabled = false;
    Object& parent = d.scene().CreateObject("Parent");
    auto& child = AddSprite(d.scene(), "Child", "red.svg", {0, 2, 0});
    child.object().SetParent(&parent);
    parent.SetActive(false);
    d.Draw();
    EXPECT_EQ(d.At({-2, 0}), kBlack);
    EXPECT_EQ(d.At({2, 0}), kBlack);
    EXPECT_EQ(d.At({0, 2}), kBlack);
    // All three places are inside the view, so a count of 0 shows that the sprites were left out,
    // not merely drawn unseen.
    EXPECT_EQ(d.renderer.stats().sprites, 0);
}

TEST_F(SpriteDrawing, ColourTintsThePicture) {
    auto& r = AddSprite(d.scene(), "Tinted", "halves.svg", {0, 0, 0});
    r.color = {1, 1, 1, 0};  // invisible
    auto& g = AddSprite(d.scene(), "Dark", "red.svg", {3, 0, 0});
    g.color = {0.5f, 1, 1, 1};
    d.Draw();
    EXPECT_EQ(d.At({-0.5f, 0}), kBlack);
    Rgb dark = d.At({3, 0});
    // Red is 0.5 * 255 = 127.5, hence the tolerance for rounding. The tint multiplies, so a green
    // factor of 1 still leaves the picture's green at 0.
    EXPECT_NEAR(dark.r, 128, 2);
    EXPECT_EQ(dark.g, 0);
}

TEST_F(SpriteDrawing, TiledSizeRepeatsThePictureOnlyOverItsArea) {
    auto& r = AddSprite(d.scene(), "Backdrop", "halves.svg", {0, 0, 0}, 0, {1, 1});
    r.sprite.pivot = {0, 0};
    // The pivot applies to the whole tiled area, so copies start at x 0, 1 and 2 and the third
    // ends at 2.5. The cut copy still counts as a sprite, which makes three.
    r.tiledSize = {2.5f, 1};  // two whole copies and half a copy
    d.Draw();
    for (float x : {0.25f, 1.25f, 2.25f}) EXPECT_EQ(d.At({x, 0.5f}), kRed) << "x " << x;
    for (float x : {0.75f, 1.75f}) EXPECT_EQ(d.At({x, 0.5f}), kBlue) << "x " << x;
    EXPECT_EQ(d.At({2.75f, 0.5f}), kBlack);  // the last copy is cut at its middle
    EXPECT_EQ(d.At({1.25f, 1.3f}), kBlack);
    EXPECT_EQ(d.renderer.stats().sprites, 3);
}

// A layer the camera carries: with a lag of a quarter, moving the view one
// unit slides the pattern a quarter unit back on screen, and far along the
// level the pattern still covers the whole view.
TEST_F(SpriteDrawing, ScrollLagSlidesATiledLayerBackAsTheViewMoves) {
    struct Case {
        float lag, viewX;
        float redAt;
    };  // redAt: a point of the red half, relative to the view
    // Unshifted, a red half is centred 0.25 right of the view's middle, and lag * viewX is taken
    // off that, modulo the one-unit pattern. For lag 0.25 and view 2 it is 0.25 - 0.5 = -0.25. For
    // lag 0.5 and view 1000.5 it is 0.25 - 500.25 = -500, which wraps to 0.
    for (Case c : {Case{0, 1, 0.25f}, Case{0.25f, 1, 0.0f}, Case{0.25f, 2, -0.25f}, Case{1, 0.5f, -0.25f},
                   Case{0.5f, 1000.5f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "lag " << c.lag << " view " << c.viewX);
        DrawingScene scene;
        scene.camera->object().SetPosition({c.viewX, 0, -10});
        Object& carried = scene.scene().CreateObject("Backdrop", &scene.camera->object());
        carried.SetLocalPosition({0, 0, 10});
        auto& r = carried.AddComponent<SpriteRenderer>();
        r.sprite.image = "halves.svg";  // red left half, blue right half, one unit wide
        // The view is 10 units wide, so 12 leaves one spare unit at each side. That covers a slide
        // of less than one copy; a slide of 500.25 units without wrapping would carry the layer
        // out of view.
        r.tiledSize = {12, 1};
        r.scrollLag = c.lag;
        scene.Draw();
        EXPECT_EQ(scene.At({c.viewX + c.redAt, 0}), kRed);
        EXPECT_EQ(scene.At({c.viewX + c.redAt + 0.5f, 0}), kBlue);
        for (float x : {-4.5f, 4.5f}) EXPECT_NE(scene.At({c.viewX + x, 0}), kBlack) << "covers the view at " << x;
    }
}

TEST_F(SpriteDrawing, TiledSizeDrawsOnlyCopiesOnScreen) {
    auto& r = AddSprite(d.scene(), "Backdrop", "red.svg", {0, 0, 0}, 0, {1, 1});
    r.tiledSize = {10000, 1};  // ten thousand copies, about ten on screen
    d.Draw();
    EXPECT_EQ(d.At({0, 0}), kRed);
    // Copies one unit wide, with edges on whole units, fill the 10-unit view with ten. The limit
    // of 12 allows one more at each edge.
    EXPECT_LE(d.renderer.stats().sprites, 12);
    EXPECT_GE(d.renderer.stats().sprites, 10);
}

TEST_F(SpriteDrawing, OffScreenSpritesAreSkipped) {
    // The view reaches x 5 and these stand at 100 to 149, so just the sprite at the origin should
    // be counted.
    for (int i = 0; i < 50; ++i) AddSprite(d.scene(), "Far", "red.svg", {100.0f + i, 0, 0});
    AddSprite(d.scene(), "Near", "red.svg", {0, 0, 0});
    d.Draw();
    EXPECT_EQ(d.renderer.stats().sprites, 1);
}

TEST_F(SpriteDrawing, SpritesOfOneTextureShareADrawCall) {
    // The centres run from -4 to 3.6, inside the view, so none is skipped and all twenty have to
    // fit in the single batch.
    for (int i = 0; i < 20; ++i) AddSprite(d.scene(), "Same", "red.svg", {-4.0f + i * 0.4f, 0, 0});
    d.Draw();
    EXPECT_EQ(d.renderer.stats().sprites, 20);
    EXPECT_EQ(d.renderer.stats().batches, 1);
}

TEST_F(SpriteDrawing, MissingPictureDrawsNothingAndSaysSoOnce) {
    AddSprite(d.scene(), "Missing", "nowhere/ghost.svg", {0, 0, 0});
    AddSprite(d.scene(), "Missing too", "nowhere/ghost.svg", {2, 0, 0});
    AddSprite(d.scene(), "Broken", "broken.png", {-2, 0, 0});
    assets.WriteText("broken.png", "not a png");
    AddSprite(d.scene(), "Fine", "red.svg", {0, 2, 0});
    ::testing::internal::CaptureStderr();
    // Two sprites name the missing picture and two frames are drawn, which gives four chances to
    // complain for the one message expected.
    d.Draw();
    d.Draw();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(d.At({0, 2}), kRed);
    EXPECT_EQ(d.At({0, 0}), kBlack);
    size_t lines = 0;
    const std::string said = "image nowhere/ghost.svg:";
    // Searching again from one past each match counts every occurrence, and the loop does not run
    // at all if the message is absent.
    for (size_t at = log.find(said); at != std::string::npos; at = log.find(said, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_NE(log.find("broken.png"), std::string::npos) << log;
}

TEST_F(SpriteDrawing, BackgroundIsTheCamerasColour) {
    d.camera->backgroundColor = engine::Color::FromRgb255(10, 200, 30);
    d.Draw();
    EXPECT_EQ(d.Pixel(1, 1), (Rgb{10, 200, 30}));
}

TEST_F(SpriteDrawing, FollowsTheMainCamera) {
    AddSprite(d.scene(), "Red", "red.svg", {20, 10, 0});
    d.camera->object().SetPosition({20, 10, -10});
    d.Draw();
    // Read by pixel and not with At, which would go through the renderer's own view: this pins the
    // sprite to the middle of the output. At (20, 10) it would be out of sight had the camera
    // stayed at the origin.
    EXPECT_EQ(d.Pixel(40, 32), kRed);  // the middle of the output
}

// A camera turned a quarter anticlockwise sees the world turned a quarter
// clockwise: the picture's left half (red) ends up at the top of the screen,
// and what the camera carries stays upright.
TEST_F(SpriteDrawing, TheViewTurnsWithTheCameraAndWhatItCarries) {
    AddSprite(d.scene(), "Halves", "halves.svg", {0, 0, 0});
    d.camera->object().SetRotation({0, 0, 90});
    auto& carried = AddSprite(d.scene(), "Carried", "halves.svg", {0, 0, 0});
    carried.object().SetParent(&d.camera->object(), false);
    // The local offset turns with the camera, so the object stands at (0, 3) in the world yet
    // appears 3 units, or 24 pixels, right of the middle.
    carried.object().SetLocalPosition({3, 0, 10});  // to the camera's right
    d.Draw();
    EXPECT_EQ(d.Pixel(40, 32 - 4), kRed);  // 8 pixels a unit; the picture is 16 across
    EXPECT_EQ(d.Pixel(40, 32 + 4), kBlue);
    int right = 40 + 3 * 8;
    EXPECT_EQ(d.Pixel(right - 4, 32), kRed);
    EXPECT_EQ(d.Pixel(right + 4, 32), kBlue);
    engine::Vec2 world = d.renderer.view().ScreenToWorld({40, 22});
    EXPECT_NEAR(world.x, -1.25f, 1e-4);  // ten pixels up on screen is 1.25 units to the world's left
    EXPECT_NEAR(world.y, 0, 1e-4);
}

TEST_F(SpriteDrawing, WorldLabelIsDrawnAtItsObject) {
    Object& o = d.scene().CreateObject("Label");
    o.SetPosition({0, 0, 0});
    auto& label = o.AddComponent<engine::TextLabel>();
    label.text = "<b>MMM</b>";
    label.fontSize = 200;  // two world units tall
    label.color = engine::Color::FromRgb255(0, 255, 0);
    d.Draw();
    int green = 0;
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 64; ++y) {
            Rgb p = d.Pixel(x, y);
            // Counts strongly covered pixels and passes over faint, blended glyph edges.
            if (p.g > 200 && p.r < 50) {
                ++green;
                EXPECT_GT(x, 16);  // centred on the origin (pixel 40, 32), never far from it
                EXPECT_LT(x, 64);
                EXPECT_GT(y, 16);
                EXPECT_LT(y, 48);
            }
        }
    // The bounds inside the loop hold trivially for an empty frame, so this count is what proves
    // that text was drawn.
    EXPECT_GT(green, 20);
    EXPECT_EQ(d.renderer.stats().labels, 1);
}

TEST(Screenshot, WritesTheFrameAsPng) {
    Assets assets;
    assets.WriteSquareSvg("red.svg", "#ff0000");
    DrawingScene d;
    AddSprite(d.scene(), "Red", "red.svg", {0, 0, 0}, 0, {2, 2});
    // Calls the renderer directly because the picture is read back from the saved file, not from
    // the captured frame.
    d.renderer.DrawScene(d.scene());
    std::string file = (assets.dir() / "shot.png").string(), error;
    ASSERT_TRUE(d.renderer.SaveScreenshot(file, &error)) << error;
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 80);
    EXPECT_EQ(png->h, 64);
    // The loaded PNG may have another pixel layout; converting it fixes the bytes as R, G, B, A.
    // The address below then steps 32 rows by pitch, which may include padding, and 40 pixels of
    // four bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + 32 * rgba->pitch + 40 * 4;
    EXPECT_EQ((Rgb{p[0], p[1], p[2]}), kRed);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    // The folder does not exist, so saving has to return false and name the file in the error
    // text.
    EXPECT_FALSE(d.renderer.SaveScreenshot((assets.dir() / "no/such/folder/shot.png").string(), &error));
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
}

}  // namespace

namespace {

// Bodies are drawn between their last two physics steps, children with them.
TEST(SpriteInterpolation, BodiesAreDrawnWhereTheirBodyIsBetweenSteps) {
    Assets assets;
    assets.WriteSquareSvg("red.svg", "#ff0000");
    assets.WriteSquareSvg("blue.svg", "#0000ff");
    DrawingScene d(160, 64);  // 20 × 8 units
    Object& o = d.scene().CreateObject("Runner");
    o.SetPosition({-6, 0, 0});
    auto& body = o.AddComponent<engine::RigidBody2D>();
    // Without gravity the body keeps y at 0, so the hat stays exactly two units above it.
    body.SetGravityScale(0);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite.image = "red.svg";
    r.sprite.size = {1, 1};
    Object& hat = d.scene().CreateObject("Hat", &o);
    hat.SetLocalPosition({0, 2, 0});
    auto& h = hat.AddComponent<SpriteRenderer>();
    h.sprite.image = "blue.svg";
    h.sprite.size = {1, 1};
    body.SetVelocity({100, 0});  // two units per physics step
    d.game.Frames(3, 100);       // 0.03 s: one step, half a step over
    for (float alpha : {0.0f, 0.5f, 1.0f}) {
        Vec2 p = body.InterpolatedPosition(alpha);
        d.Draw(alpha);
        // The sprite is one unit wide and a step covers two. For a step from -6 to -4, alpha 0.5
        // gives -5, while a sprite drawn at -4 would span -4.5 to -3.5 and miss that point.
        EXPECT_EQ(d.At(p), kRed) << "alpha " << alpha << " at " << p;
        EXPECT_EQ(d.At(p + Vec2{0, 2}), kBlue) << "alpha " << alpha;
    }
}

}  // namespace

namespace {

TEST(SpriteInterpolation, TurningBodiesAreDrawnAtTheInterpolatedAngle) {
    Assets assets;
    assets.WriteHalvesSvg("halves.svg", "#ff0000", "#0000ff");
    DrawingScene d;
    Object& o = d.scene().CreateObject("Crate");
    auto& body = o.AddComponent<engine::RigidBody2D>();
    body.SetGravityScale(0);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite.image = "halves.svg";
    r.sprite.size = {2, 2};
    body.SetAngularVelocity(4500);  // a quarter turn (anticlockwise) per physics step
    d.game.Frames(3, 100);
    // The checks below rely on the two angles being a quarter turn apart, so the test stops here
    // if they are not. Wrapping keeps the difference near 90 even if the angle passes 180 between
    // the steps.
    ASSERT_NEAR(WrapDegrees(body.InterpolatedAngle(1) - body.InterpolatedAngle(0)), 90, 1);
    float before = body.InterpolatedAngle(0) * engine::kDegToRad;
    d.Draw(1);
    EXPECT_EQ(d.At({0.2f, -0.5f}), kRed);  // left half turned to the bottom
    EXPECT_EQ(d.At({0.2f, 0.5f}), kBlue);
    d.Draw(0);
    // A step earlier, a quarter turn back: the upper left quarter is red again.
    Vec2 upperLeft{-0.5f * std::cos(before) - 0.5f * std::sin(before),
                   -0.5f * std::sin(before) + 0.5f * std::cos(before)};
    // This is the picture's own point (-0.5, 0.5) turned by the earlier angle; at angle 0 it is
    // unchanged. Drawn at the later angle, the same place would show blue, so red means alpha 0
    // was used.
    EXPECT_EQ(d.At(upperLeft), kRed);
}

// The software renderer copies a picture drawn at its own size texel for
// texel: 1-pixel stripes stay pure stripes wherever the sprite stands
// (a scaled copy would smear them into greys), mirrored too.
TEST_F(SpriteDrawing, SoftwareDrawingOfAPictureAtItsOwnSizeIsSharp) {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
        "<rect width=\"32\" height=\"32\" fill=\"#000000\"/>";
    // White fills the even columns over a black ground, so neighbouring columns always differ.
    for (int x = 0; x < 32; x += 2)
        svg += "<rect x=\"" + std::to_string(x) + "\" width=\"1\" height=\"32\" fill=\"#ffffff\"/>";
    assets.WriteText("stripes.svg", svg + "</svg>");
    for (bool mirrored : {false, true}) {
        // At 8 pixels a unit, 0.3 and -0.55 shift the sprite by 2.4 and -4.4 pixels, so its edges
        // fall between whole pixels.
        for (float x : {0.0f, 0.3f, -0.55f}) {
            SCOPED_TRACE(std::string(mirrored ? "mirrored" : "upright") + " at x " + std::to_string(x));
            DrawingScene scene;
            auto& r = AddSprite(scene.scene(), "Stripes", "stripes.svg", {x, 0, 0}, 0, {4, 4});  // 32 pixels
            r.flipX = mirrored;
            scene.Draw();
            int white = 0, black = 0;
            // The sprite covers pixels 24 to 56 at x 0 and roughly 20 to 52 at -0.55, so these 24
            // columns stay inside it in each case and must hold 12 white ones.
            for (int px = 28; px < 52; ++px) {
                Rgb c = scene.Pixel(px, 32);
                EXPECT_TRUE(c == kWhite || c == kBlack) << "pixel " << px << " is " << c;
                (c == kWhite ? white : black) += 1;
                if (px > 28) {
                    // Purity alone would pass if a column were doubled or dropped; strict
                    // alternation rules that out.
                    EXPECT_NE(c, scene.Pixel(px - 1, 32)) << "pixel " << px;
                }
            }
            EXPECT_EQ(white, 12);
        }
    }
}

// An opaque picture is drawn without blending, until it is drawn
// see-through: then it blends as any other.
TEST_F(SpriteDrawing, AnOpaquePictureDrawnHalfSeeThroughBlends) {
    auto& solid = AddSprite(d.scene(), "Solid", "red.svg", {-2, 0, 0});
    auto& faded = AddSprite(d.scene(), "Faded", "red.svg", {2, 0, 0});
    // Both sprites use the same picture, so blending has to follow each sprite's alpha and not the
    // file. Half red over black is 127.5, while the first sprite must stay pure red.
    faded.color.a = 0.5f;
    d.Draw();
    EXPECT_EQ(d.At({-2, 0}), kRed);
    Rgb half = d.At({2, 0});
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(half.g, 0);
    EXPECT_EQ(solid.color.a, 1.0f);
}

}  // namespace
