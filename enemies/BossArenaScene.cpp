/*
 * Builds the arena scene from a map file, and checks such a file by building it into a scratch
 * scene. The order is fixed: class defaults from the map's properties, ground, camera, HUD, sounds
 * and controller, then the defaults applied to what was made by hand, then the map's own objects,
 * and last the camera's placing. Faults found on the way gather in one list, thrown as a single
 * SceneLoadError at the end. The camera's shake state machine is made here too; its behaviour
 * moves the camera around the place PlaceCamera gave it.
 */
#include "enemies/BossArenaScene.h"

#include "enemies/BossArenaController.h"
#include "enemies/BossArenaTemplates.h"
#include "engine/audio.h"
#include "engine/render.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "level/LevelFile.h"
#include "level/LevelScene.h"
#include "level/SoundSetting.h"
#include "progress/ProgressKeys.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

namespace enemies {

using engine::Object;
using engine::Scene;
using engine::Vec2;
using nlohmann::json;

namespace {

// Covers a 21:9 view of a camera up to 8 units high on each side of its centre.
constexpr float kBackdropWidth = 40, kBackdropHeight = 17.5f;

// One fault to a line, with no newline before the first or after the last.
std::string JoinErrors(const std::vector<std::string>& errors) {
    std::ostringstream out;
    for (size_t i = 0; i < errors.size(); ++i) out << (i ? "\n" : "") << errors[i];
    return out.str();
}

// "Class.field" map properties become class defaults; the arena has no
// level-wide fields of its own beyond its kind and the designer's notes.
void ApplyMapProperties(Scene& scene, const level::LoadedMap& loaded, std::vector<std::string>& errors) {
    std::map<std::string, json> byClass;
    for (auto& [key, value] : loaded.levelProperties.items()) {
        if (key == "sceneKind" || key == "notes") continue;
        auto dot = key.find('.');
        if (dot == std::string::npos) {
            // A bad name is noted and passed over, so the properties after it are still read and
            // their faults reported together.
            errors.push_back(loaded.map.file.string() + ", map property \"" + key +
                             "\": an arena has no level-wide field of that name");
            continue;
        }
        // Split at the first dot: "Boss.health" with the value 80 is kept as
        // byClass["Boss"]["health"] = 80. Gathering by class first lets SetClassDefaults take a
        // class's values in one call.
        byClass[key.substr(0, dot)][key.substr(dot + 1)] = value;
    }
    for (auto& [cls, props] : byClass) scene.SetClassDefaults(cls, props);
}

engine::TextLabel& Label(Object& o, float size) {
    auto& label = o.AddComponent<engine::TextLabel>();
    label.fontSize = size;
    label.bold = true;
    label.outline = true;
    return label;
}

void BuildCamera(Scene& scene) {
    Object& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();  // its size is the map's ("Camera.orthographicSize")
    camera.AddComponent<engine::Animator>(ArenaCameraAnimations());
    Object& backdrop = scene.CreateObject("ArenaBackdrop");
    auto& sprite = backdrop.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite::Of("enemies/Arena/backdrop.svg", {kBackdropWidth, kBackdropHeight});
    // Far below the boss's order of 17, so the backdrop stays behind it.
    sprite.sortingOrder = -100;
}

// The camera and the backdrop stand still, centred on the map's marker.
void PlaceCamera(Scene& scene) {
    Object* centre = scene.Find("ArenaCameraCenter");
    engine::Vec3 at = centre ? centre->position() : engine::Vec3{};
    // BuildCamera must have run, as neither of its two objects is tested for null here. A map
    // without the marker centres the view on the origin.
    scene.Find("Main Camera")->SetPosition({at.x, at.y, -10});
    scene.Find("ArenaBackdrop")->SetPosition({at.x, at.y, 0});
}

void BuildHealthBar(Scene& scene, Object& canvas) {
    Object& name = engine::CreateUIElement(scene, "TextBossName", canvas, {0.5f, 1}, {0, -50}, {700, 60});
    Label(name, 44).text = "THE GRANITE KING";
    Object& bar = engine::CreateUIElement(scene, "BossHealthBar", canvas, {0.5f, 1}, {0, -115}, {900, 56});
    engine::AddImage(bar, "enemies/Arena/healthbar_back.svg");
    Object& fill = engine::CreateStretchedUIElement(scene, "BossHealthBarFill", bar);
    // A negative size shrinks a stretched element: 20 less each way turns the 900 by 56 bar into a
    // fill of 880 by 36, which leaves a margin of 10 around it.
    fill.GetComponent<engine::UIRect>()->size = {-20, -20};
    auto& image = engine::AddImage(fill, "enemies/Arena/healthbar_fill.svg");
    image.fillAmount = 1;
    auto& slider = bar.AddComponent<engine::Slider>();
    slider.interactable = false;  // it shows the boss's health; it is not a control
    slider.fill.Reset(&fill);
    Object& frame = engine::CreateStretchedUIElement(scene, "BossHealthBarFrame", bar);
    engine::AddImage(frame, "enemies/Arena/healthbar_frame.svg");
}

void BuildHud(Scene& scene) {
    Object& canvas = scene.CreateObject("ArenaHUD");
    canvas.AddComponent<engine::Canvas>().sortingOrder = 10;
    BuildHealthBar(scene, canvas);
    engine::AddImage(engine::CreateUIElement(scene, "IconPlayerHealth", canvas, {0, 1}, {80, -70}, {84, 84}),
                     "ui/heart.svg");
    Object& health =
        engine::CreateUIElement(scene, "TextPlayerHealth", canvas, {0, 1}, {135, -70}, {260, 80}, {0, 0.5f});
    Label(health, 56).alignment = engine::TextAlign::Left;
    Object& menu = engine::CreateUIElement(scene, "ArenaMenuButton", canvas, {1, 1}, {-90, -90}, {130, 130});
    engine::AddImage(menu, "ui/button_round_menu.svg", true);
    menu.AddComponent<engine::Button>();
    Object& result = engine::CreateUIElement(scene, "TextArenaResult", canvas, {0.5f, 0.5f}, {0, 120}, {0, 180});
    auto& rect = *result.GetComponent<engine::UIRect>();
    // Anchors at 5% and 95% let the result line follow the canvas's width, which is why its own
    // width above is 0. Long texts shrink to fit that span.
    rect.anchorMin = {0.05f, 0.5f};
    rect.anchorMax = {0.95f, 0.5f};
    Label(result, 110).shrinkToFit = true;
    // Running on a touch screen: the level's left and right buttons, where
    // the level puts them. Aiming and shooting are taps and drags.
    if (scene.game() && scene.game()->screen().touch)
        for (auto [name, image, control, x] :
             {std::tuple{"LeftButton", "ui/button_left.svg", engine::Control::Left, 150.0f},
              std::tuple{"RightButton", "ui/button_right.svg", engine::Control::Right, 400.0f}}) {
            Object& pad = engine::CreateUIElement(scene, name, canvas, {0, 0}, {x, 150}, {200, 200});
            engine::AddImage(pad, image, true).color.a = 0.65f;
            pad.AddComponent<engine::TouchButton>().control = control;
        }
}

void BuildSound(Scene& scene) {
    Object& o = scene.CreateObject("ArenaSounds");
    auto source = [&](const char* name, const char* clip, bool loop, const char* group, float volume) {
        auto& a = scene.CreateObject(name, &o).AddComponent<engine::AudioSource>();
        a.clip = clip;
        a.loop = loop;
        a.mixerGroup = group;
        a.volume = volume;
    };
    // These names are the ones BossArenaController looks up in its Start; a source renamed only
    // here would go unplayed.
    source("ArenaMusic", kArenaThemeClip, true, "Music", 0.7f);
    source("ArenaWinSound", kArenaWinClip, false, "Effects", 0.9f);
    source("ArenaHurtSound", kArenaHurtClip, false, "Effects", 0.9f);
    // The player's music and sound switches hold here as in the levels.
    level::ShowSoundSetting(progress::kMusic, &engine::AudioMixer::Music(), nullptr, {}, {});
    level::ShowSoundSetting(progress::kSoundFx, &engine::AudioMixer::Effects(), nullptr, {}, {});
}

}  // namespace

void BuildBossArenaScene(Scene& scene, const std::string& file, const std::string& contentDir) {
    level::LoadedMap loaded = level::ReadLevelMap(file);
    std::vector<std::string> errors;
    // Comes before anything is created, so the class defaults are in place when objects take them.
    ApplyMapProperties(scene, loaded, errors);
    level::BuildGround(scene, loaded, (std::filesystem::path(contentDir) / "assets").string(), errors);
    BuildCamera(scene);
    BuildHud(scene);
    BuildSound(scene);
    // Made before the pass below, so the map can tune the controller too, for instance with
    // "BossArenaController.restartSeconds".
    scene.CreateObject("ArenaController").AddComponent<BossArenaController>();
    // What the builder made without templates takes the map's "Class.field"
    // values as the templates' copies do.
    for (Object* o : scene.RootObjects()) scene.ApplyClassDefaultsTo(*o);
    level::BuildObjects(scene, loaded, errors);
    level::CheckClassProperties(scene, loaded, errors);
    // The marker is one of the map's objects, so the camera can be placed only after BuildObjects.
    PlaceCamera(scene);
    auto count = [&](const char* tag) { return scene.FindGameObjectsWithTag(tag).size(); };
    // The controller looks up one object for each tag, so a second boss or character would be left
    // out of its wiring and its judging of the fight. Two characters and one boss therefore fail
    // just as an empty map does.
    if (count("Boss") != 1 || count("Player") != 1)
        errors.push_back(file + ": an arena needs exactly one ArenaBoss and one ArenaPlayer (found " +
                         std::to_string(count("Boss")) + " and " + std::to_string(count("Player")) + ")");
    if (!errors.empty()) throw engine::SceneLoadError(JoinErrors(errors));
}

std::string CheckBossArenaFile(const std::string& file, const std::string& contentDir) {
    try {
        // Uses the same builder as a real load, so the check and the game agree on what is a
        // fault. Only SceneLoadError becomes a message; other exceptions pass on to the caller.
        Scene scratch(nullptr, std::filesystem::path(file).stem().string(), -1);
        BuildBossArenaScene(scratch, file, contentDir);
        return "";
    } catch (const engine::SceneLoadError& e) {
        return e.what();
    }
}

void RegisterBossArenaScene(engine::SubsystemSetup& setup) {
    level::RegisterLevelFileCheck(kArenaSceneKind, CheckBossArenaFile);
    // `contentDir` is copied into the builder, so it does not rely on `setup` outliving this call.
    // The map's path is taken relative to the scene list's own directory.
    setup.AddSceneBuilder(kArenaSceneKind, [contentDir = setup.contentDir](Scene& s, const engine::SceneEntry& e,
                                                                           const engine::SceneList& l) {
        // An empty name would otherwise resolve to the base directory itself.
        if (e.file.empty()) throw engine::SceneLoadError("scene \"" + e.name + "\": an arena needs a file");
        BuildBossArenaScene(s, (std::filesystem::path(l.baseDir) / e.file).string(), contentDir);
    });
}

std::shared_ptr<const engine::AnimatorController> ArenaCameraAnimations() {
    // Built on the first call and shared by later ones.
    static std::shared_ptr<const engine::AnimatorController> made = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddTrigger("shake");
        c->AddState("Still");
        // The speed is the inverse of the length wanted: 1 / 0.22 is about 4.5, which brings the
        // exit time of 1 after 0.22 s.
        c->AddState("Shake").WithSpeed(1 / 0.22f).AddBehaviour<CameraShakeBehavior>();  // 0.22 s
        // Without the transition to itself, a second "shake" during the wobble would not restart
        // it.
        c->AddAnyStateTransition("Shake").WhenTrigger("shake").AllowTransitionToSelf();
        c->AddTransition("Shake", "Still").AfterExitTime(1);
        return c;
    }();
    return made;
}

void CameraShakeBehavior::Fields(engine::FieldVisitor& v) {
    v.Field("amplitude", amplitude);
    v.Field("frequency", frequency);
    v.Field("rest", rest);
}

// Holds whether or not a restart calls OnStateExit first. After an exit the camera is already back
// at `rest`, so reading its position gives the same place; without one, `resting` is still false
// and keeps the displaced position from being taken as the new rest.
void CameraShakeBehavior::OnStateEnter(engine::Animator& a) {
    // Restarted while shaking, it keeps the place it rests at.
    if (resting) rest = a.object().localPosition();
    resting = false;
}

void CameraShakeBehavior::OnStateUpdate(engine::Animator& a) {
    const double t = a.stateTime();
    // Falls evenly from 1 on entry to 0 at the end, so halfway through an amplitude of 0.12 is
    // down to 0.06. The lower limit keeps a late frame, past the end, from turning the swing
    // around.
    const float fade = static_cast<float>(std::max(0.0, 1 - a.normalizedTime()));
    // 6.2831853 is two pi, so `frequency` counts full turns for each unit of state time.
    const float angle = static_cast<float>(t * frequency * 6.2831853);
    const float size = amplitude * fade;
    // The offset is added to `rest`, not to the current position, so the camera cannot drift. The
    // height swings 1.3 times as fast as the width, which keeps the path from being a plain
    // circle. On entry the sine is 0 and the cosine 1, so the wobble begins with a jump upward.
    a.object().SetLocalPosition({rest.x + size * std::sin(angle), rest.y + size * std::cos(angle * 1.3f), rest.z});
}

void CameraShakeBehavior::OnStateExit(engine::Animator& a) {
    // The last update seldom lands exactly where the fade reaches 0, so the resting place is
    // restored outright.
    a.object().SetLocalPosition(rest);
    resting = true;
}

}  // namespace enemies
