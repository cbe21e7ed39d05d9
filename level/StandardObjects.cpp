#include "level/StandardObjects.h"

#include "ads/AdManager.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "level/CameraController.h"
#include "level/CameraShake.h"
#include "level/GameManager.h"
#include "level/GameOverLook.h"
#include "level/HudAnimations.h"
#include "level/HudMessages.h"
#include "level/LevelChanger.h"
#include "level/LevelFile.h"
#include "level/NextLevel.h"
#include "level/Panels.h"
#include "level/SoundManager.h"
#include "level/TouchControls.h"
#include "progress/ProgressKeys.h"

#include <algorithm>
#include <cctype>

namespace level {

using engine::Object;
using engine::Vec2;

namespace {

// Behind the HUD's messages: dark enough for white and red letters over snow.
const engine::Color kMessagePlate{0.08f, 0.05f, 0.14f, 0.6f};

engine::TextLabel& Label(Object& o, float size, engine::TextAlign align = engine::TextAlign::Center) {
    auto& label = o.AddComponent<engine::TextLabel>();
    label.fontSize = size;
    label.alignment = align;
    label.bold = true;
    label.outline = true;  // HUD text stays readable over sky, clouds and snow
    return label;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The four key icons stay hidden (scale 0) until keys are collected; they
// fill in the order the keys are found.
void BuildKeyIcons(engine::Scene& scene, Object& canvas) {
    for (int i = 1; i <= 4; ++i) {
        std::string name = "Key" + std::to_string(i);
        Object& icon = engine::CreateUIElement(scene, name, canvas, {0, 1}, {80.0f + 90.0f * (i - 1), -250}, {80, 80});
        icon.SetTag(name);
        engine::AddImage(icon, "ui/key_icon_" + std::to_string(i) + ".svg").color.a = 0.5f;
        icon.AddComponent<engine::Animator>(PulseAnimations());
        icon.SetLocalScale({0, 0, 0});
    }
}

}  // namespace

void StandardObjects::Build() {
    BuildControllers();
    BuildWorldMarker();
    BuildCameras();
    BuildHud();
    BuildFadeOverlay();
    BuildLevelPanels(scene);  // after the HUD: it wires the pause button
}

void StandardObjects::BuildControllers() {
    Object& manager = scene.CreateObject("GameManager");
    manager.SetPosition({managerAt.x, managerAt.y, 0});
    auto& gm = manager.AddComponent<GameManager>();
    engine::Template* characters[] = {
        &gm.CuteBoy,        &gm.CuteGirl,         &gm.Kitty,         &gm.SmallDog,       &gm.GreenDinosaur,
        &gm.CuteZombieMale, &gm.CuteZombieFemale, &gm.AdventureGirl, &gm.JackoLantern,   &gm.NinjaAdventure,
        &gm.Braveknight,    &gm.NinjaGirl,        &gm.TempleRun,     &gm.UnbeatableRobot};
    for (size_t i = 0; i < progress::kCharacterIds.size(); ++i)
        *characters[i] = engine::Templates::Get(progress::kCharacterIds[i]);
    gm.coinsPrefab = engine::Templates::Get("Coin");
    gm.keysPrefab = engine::Templates::Get("Key");
    gm.missileRedPrefab = engine::Templates::Get("HomingMissileRed");
    gm.missileOrangePrefab = engine::Templates::Get("HomingMissileOrange");
    gm.missileGreenPrefab = engine::Templates::Get("HomingMissileGreen");
    gm.missileBluePrefab = engine::Templates::Get("HomingMissileBlue");
    gm.followCameraName = kFollowCamera;
    scene.CreateObject("SoundManager").AddComponent<SoundManager>();
    scene.CreateObject("NextLevel").AddComponent<NextLevel>();
    scene.CreateObject("Traps");
    ads::CreateAdManagerObject(scene);  // the run's first one stays; later ones leave at once
}

void StandardObjects::BuildWorldMarker() {
    if (world.empty()) return;
    // The marker carries the world's backdrop; the camera takes it along.
    Object& marker = scene.CreateObject("LevelType" + world);
    const std::string dir = "worlds/" + Lower(world) + "/";
    // The far layer drifts a little and the near one more, for depth; each
    // picture repeats sideways without a seam. Five copies wide so that the
    // widest phone screens stay covered wherever the pattern has slid to.
    struct Layer {
        const char* file;
        int order;
        float scrollLag;
    };
    for (Layer layer : {Layer{"backdrop_far.svg", -100, 0.06f}, Layer{"backdrop_near.svg", -90, 0.2f}}) {
        Object& o = scene.CreateObject(std::string("Backdrop ") + layer.file, &marker);
        auto& sprite = o.AddComponent<engine::SpriteRenderer>();
        sprite.sprite = engine::Sprite::Of(dir + layer.file, {19.2f * 1.25f, 10.8f * 1.25f});
        sprite.sortingOrder = layer.order;
        sprite.tiledSize = {19.2f * 1.25f * 5, 10.8f * 1.25f};
        sprite.scrollLag = layer.scrollLag;
    }
}

void StandardObjects::BuildCameras() {
    Object& main = scene.CreateObject(kMainCamera);
    main.SetTag("MainCamera");
    main.SetPosition({managerAt.x, managerAt.y, -10});
    main.AddComponent<engine::Camera>();
    main.AddComponent<level::CameraController2>();
    main.AddComponent<level::StressReceiver>();
    // At the camera's depth, so that a shake turning the camera turns the
    // backdrop about the view's centre instead of swinging it sideways.
    if (Object* marker = world.empty() ? nullptr : scene.Find("LevelType" + world))
        marker->SetPosition({managerAt.x, managerAt.y, -10});

    Object& follow = scene.CreateObject(kFollowCamera);
    follow.SetPosition({managerAt.x, managerAt.y, 0});
    follow.AddComponent<engine::FollowCamera>();
    follow.AddComponent<level::CameraController>();
    follow.AddComponent<engine::Animator>(level::FollowCameraAnimations());
}

void StandardObjects::BuildHud() {
    Object& canvas = scene.CreateObject("HUD");
    canvas.AddComponent<engine::Canvas>().sortingOrder = 10;
    auto icon = [&](const char* name, const char* image, Vec2 anchor, Vec2 at) {
        engine::AddImage(engine::CreateUIElement(scene, name, canvas, anchor, at, {84, 84}), image, true);
    };
    icon("IconCoin", "ui/coin.svg", {0, 1}, {80, -70});
    auto& coins = engine::CreateUIElement(scene, "TextCoin", canvas, {0, 1}, {135, -70}, {260, 80}, {0, 0.5f});
    Label(coins, 56, engine::TextAlign::Left);
    coins.AddComponent<engine::Animator>(PulseAnimations());
    icon("IconDiamond", "ui/diamond.svg", {0, 1}, {80, -160});
    Label(engine::CreateUIElement(scene, "TextDiamond", canvas, {0, 1}, {135, -160}, {260, 80}, {0, 0.5f}), 56,
          engine::TextAlign::Left);
    icon("IconTimer", "ui/timer.svg", {0.5f, 1}, {-70, -70});
    Label(engine::CreateUIElement(scene, "TextTimer", canvas, {0.5f, 1}, {-15, -70}, {220, 80}, {0, 0.5f}), 60,
          engine::TextAlign::Left);

    // The messages across the middle span the screen less a margin and
    // shrink to fit it, so a long one reads whole on a 4:3 screen too.
    auto message = [&](const char* name, float y, float height, float fontSize) -> Object& {
        Object& o = engine::CreateUIElement(scene, name, canvas, {0.5f, 0.5f}, {0, y}, {0, height});
        auto& rect = *o.GetComponent<engine::UIRect>();
        rect.anchorMin = {0.03f, 0.5f};
        rect.anchorMax = {0.97f, 0.5f};
        auto& label = Label(o, fontSize);
        label.shrinkToFit = true;
        label.plate = kMessagePlate;  // readable over snow and sky alike
        return o;
    };
    // The game over: a veil over the level, the sentence on a ribbon.
    Object& veil = engine::CreateStretchedUIElement(scene, "GameOverVeil", canvas);
    auto& veilImage = engine::AddImage(veil, "");
    veilImage.color = {0.05f, 0.03f, 0.10f, 0};
    veilImage.enabled = false;
    auto& banner = engine::AddImage(
        engine::CreateUIElement(scene, "GameOverBanner", canvas, {0.5f, 0.5f}, {0, 250}, {1100, 240}),
        "ui/game_over_banner.svg");
    banner.color.a = 0;
    banner.enabled = false;
    // High on the screen, so the character's last hop shows below it.
    Object& gameOver = message("TextGameOver", 270, 140, 104);
    gameOver.GetComponent<engine::UIRect>()->anchorMin.x = 0.5f;
    gameOver.GetComponent<engine::UIRect>()->anchorMax.x = 0.5f;
    gameOver.GetComponent<engine::UIRect>()->size.x = 760;  // the ribbon's face, less a margin
    gameOver.GetComponent<engine::TextLabel>()->plate = {0, 0, 0, 0};  // the ribbon is its plate
    auto& look = canvas.AddComponent<GameOverLook>();
    look.sentence.Reset(gameOver.GetComponent<engine::TextLabel>());
    look.veil.Reset(&veilImage);
    look.banner.Reset(&banner);
    message("TextWinLevel", 80, 180, 120);
    message("TextLevelNumber", 200, 130, 96).AddComponent<engine::Animator>(ShowHideAnimations());
    message("TextTips", 300, 100, 52).AddComponent<engine::Animator>(ShowHideAnimations());
    message("TextCheckPoint", 110, 100, 48).AddComponent<engine::Animator>(ShowHideAnimations());
    BuildKeyIcons(scene, canvas);
    BuildTouchButtons(canvas);
}

void StandardObjects::BuildTouchButtons(Object& canvas) {
    for (const PadKind& pad : PadKinds()) {
        Object& o = engine::CreateUIElement(scene, pad.name, canvas, pad.place.corner, pad.place.at,
                                            {pad.place.size, pad.place.size});
        engine::AddImage(o, pad.image, true);
        auto& button = o.AddComponent<engine::Button>();
        if (pad.control != engine::Control::Pause) o.AddComponent<engine::TouchButton>().control = pad.control;
        // Usable only with the blue potion: greyed and struck through until then.
        if (pad.control == engine::Control::Fire1)
            button.disabledSprite = engine::Sprite::Of("ui/button_shoot_unusable.svg");
    }
    canvas.AddComponent<TouchControls>();
    canvas.AddComponent<HudMessages>();
}

void StandardObjects::BuildFadeOverlay() {
    Object& canvas = scene.CreateObject("FadeCanvas");
    canvas.AddComponent<engine::Canvas>().sortingOrder = 100;
    Object& overlay = engine::CreateStretchedUIElement(scene, "LevelChanger", canvas);
    auto& image = engine::AddImage(overlay, "");  // the overlay never swallows a touch
    image.color = {0.05f, 0.04f, 0.09f, 1};
    auto& animator = overlay.AddComponent<engine::Animator>(FadeOverlayAnimations());
    overlay.AddComponent<LevelChanger>().animator.Reset(&animator);
}

void StandardObjects::Finish(std::vector<std::string>& errors) {
    if (!scene.Find("Boundary Box for Camera")) {
        // No boundary drawn: the view may show the whole map, no more.
        const auto& m = loaded.map;
        Vec2 size = loaded.frame.SizeToWorld(double(m.width) * m.tileWidth, double(m.height) * m.tileHeight);
        Object& o = scene.CreateObject("Boundary Box for Camera");
        o.SetLayer(engine::Layers::FromName("Ignore Raycast"));
        o.SetPosition({loaded.frame.origin.x + size.x / 2, loaded.frame.origin.y + size.y / 2, 0});
        auto& box = o.AddComponent<engine::BoxCollider2D>();
        box.SetTrigger(true);
        box.SetSize(size);
    }
    (void)errors;
}

}  // namespace level
