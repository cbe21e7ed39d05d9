/*
 * Registers named templates for pickups, their effects, spikes, signs, the checkpoint and the
 * green potion's timer. Each registration stores a function that builds a fresh object when the
 * template is instantiated, so nothing appears in the scene at registration. Small helpers give
 * the objects a sprite, a trigger collider and the pickup layer, and the builders then attach the
 * controller and wire its effect and animator. Effects are templates too, run by two local
 * components: EffectBurst for pieces that fly apart and Glow for a pulsing halo.
 */
#include "player/PickupTemplates.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"
#include "level/CheckpointController.h"
#include "level/GameLayers.h"
#include "player/Collectibles.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace player {

using engine::Object;
using engine::Scene;
using engine::Vec2;
using namespace pickups;

namespace {

constexpr int kPickupOrder = 5;   // drawn over the ground, under the character
constexpr int kEffectOrder = 25;  // over the character

// Returns the renderer so that a caller can tint it or change it further, as RegisterGlow and
// EffectBurst do.
engine::SpriteRenderer& Draw(Object& o, const std::string& image, Vec2 size, int order = kPickupOrder) {
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = engine::Sprite::Of(image, size);
    r.sortingOrder = order;
    return r;
}

// The caller names the collider type, as it can't be deduced from the arguments, and sets the
// shape on the returned reference.
template <class Collider>
Collider& Trigger(Object& o) {
    auto& c = o.AddComponent<Collider>();
    c.SetTrigger(true);
    return c;
}

// Coins, keys, chests and checkpoints keep the default tag; potions, portals and marks pass one of
// their own.
Object& Pickup(Scene& s, const char* name, const char* tag = "Untagged") {
    Object& o = s.CreateObject(name);
    o.SetTag(tag);
    o.SetLayer(level::layers::Pickups);
    return o;
}

// One state without transitions, so the animation runs for as long as the object lives. The coin's
// 6 frames at 10 a second make a 0.6 s cycle, the portal's 4 at 8 a second one of 0.5 s.
std::shared_ptr<const engine::AnimatorController> Looping(const std::string& prefix, int frames, float fps, Vec2 size) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("Loop", engine::SpriteAnimation::FromFiles(prefix, frames, ".svg", fps, size));
    return c;
}

// Sprites that fly out of a point, slow down, shrink and fade. Each piece
// lives `life` seconds; the burst object stays until its creator removes it.
struct Burst {
    // The tables in RegisterEffects fill these fields by position, so reordering them would
    // silently change every effect. Values left off the end take the defaults, which is why most
    // bursts have no gravity.
    std::string image;
    engine::Color color = engine::Color::White();
    int count = 10;
    float speed = 3;    // units per second at the start
    float size = 0.4f;  // units
    float life = 0.8f;  // seconds
    float gravity = 0;  // units per second squared, downwards
};

// Awake creates all the pieces at once and Update only moves and fades them. A piece past its life
// stays as an invisible object until the burst itself is removed.
class EffectBurst : public engine::Component {
public:
    explicit EffectBurst(std::vector<Burst> bursts) : bursts_(std::move(bursts)) {}
    const char* TypeName() const override { return "EffectBurst"; }
    void Awake() override {
        // One generator with a fixed seed serves all bursts: successive bursts differ, but the
        // sequence repeats from one run of the program to the next.
        static std::mt19937 random{12345};
        // A direction anywhere on the full circle, in radians, and 40 to 100 percent of the
        // burst's speed, so pieces given 2.5 start at 1 to 2.5 units a second.
        std::uniform_real_distribution<float> turn(0, 6.2831853f), share(0.4f, 1.0f);
        for (const Burst& b : bursts_)
            for (int i = 0; i < b.count; ++i) {
                float a = turn(random), v = b.speed * share(random);
                // As children of the burst object the pieces move in its local space, so the
                // origin is the point of the effect.
                Object& piece = scene().CreateObject("Piece", &object());
                piece.SetLocalPosition({0, 0, 0});
                auto& r = Draw(piece, b.image, {b.size, b.size}, kEffectOrder);
                r.color = b.color;
                // The piece keeps a pointer into bursts_, so that vector must not grow, shrink or
                // be replaced after Awake.
                pieces_.push_back({engine::Ref<Object>(&piece), {std::cos(a) * v, std::sin(a) * v}, &b});
            }
    }
    void Update() override {
        float dt = engine::Time::deltaTime();
        age_ += dt;
        for (Piece& p : pieces_) {
            Object* o = p.object.get();
            if (!o) continue;
            // The share of the piece's life that has passed, held at 1 afterwards. Each burst has
            // its own life, which must be above 0.
            float t = std::min(1.0f, age_ / p.burst->life);
            // Drag takes about 4 percent of the speed per frame at 60 frames a second. The floor
            // of 0 matters on a frame longer than 0.4 s, where the factor would turn negative and
            // send the pieces backwards.
            p.velocity = p.velocity * std::max(0.0f, 1 - 2.5f * dt);
            p.velocity.y -= p.burst->gravity * dt;
            engine::Vec3 at = o->localPosition();
            o->SetLocalPosition({at.x + p.velocity.x * dt, at.y + p.velocity.y * dt, 0});
            // Shrinks to 40 percent of the full size by the end of the life, when the alpha below
            // reaches 0.
            float scale = 1 - 0.6f * t;
            o->SetLocalScale({scale, scale, 1});
            // Scaled from the burst's own alpha: smoke that starts at 0.8 is at 0.4 halfway
            // through.
            if (auto* r = o->GetComponent<engine::SpriteRenderer>()) r->color.a = p.burst->color.a * (1 - t);
        }
    }

private:
    struct Piece {
        // A reference that can turn up empty, so Update skips a piece that has been removed on its
        // own.
        engine::Ref<Object> object;
        Vec2 velocity;
        const Burst* burst;
    };
    std::vector<Burst> bursts_;
    std::vector<Piece> pieces_;
    float age_ = 0;
};

// A tinted glow that breathes for as long as it lives.
class Glow : public engine::Component {
public:
    const char* TypeName() const override { return "Glow"; }
    void Update() override {
        age_ += engine::Time::deltaTime();
        // Swings between 0 and 1, one breath taking 2 pi / 4, about 1.57 s.
        float breath = 0.5f + 0.5f * std::sin(age_ * 4.0f);
        // Alpha runs from 0.35 to 0.7 and replaces the one in the registered colour, so only red,
        // green and blue of that colour last beyond the first update.
        if (auto* r = object().GetComponent<engine::SpriteRenderer>()) r->color.a = 0.35f + 0.35f * breath;
        float s = 0.9f + 0.15f * breath;
        object().SetLocalScale({s, s, 1});
    }

private:
    float age_ = 0;
};

const engine::Color kGold = engine::Color::FromRgb255(255, 200, 61);
const engine::Color kRed = engine::Color::FromRgb255(232, 66, 63);
const engine::Color kBlue = engine::Color::FromRgb255(63, 163, 255);
const engine::Color kGreen = engine::Color::FromRgb255(127, 211, 78);

void RegisterBurst(const char* name, std::vector<Burst> bursts) {
    // The list is captured by copy, and each object made gets a copy of its own. The name is
    // captured as a bare pointer, so its text must last as long as the registration.
    engine::Templates::Register(name, [name, bursts](Scene& s) -> Object& {
        Object& o = s.CreateObject(name);
        o.AddComponent<EffectBurst>(bursts);
        return o;
    });
}

void RegisterGlow(const char* name, engine::Color color, float size, int order) {
    engine::Templates::Register(name, [=](Scene& s) -> Object& {
        Object& o = s.CreateObject(name);
        Draw(o, "effects/potion_glow.svg", {size, size}, order).color = color;
        o.AddComponent<Glow>();
        return o;
    });
}

void RegisterEffects() {
    // Six sparkles, each 0.45 units wide, at up to 2.5 units a second for 0.6 s, then five gold
    // stars. Coins, keys and chests remove their effects after 5 s, so a longer life than that
    // would be cut off.
    RegisterBurst(kCoinEffect, {{"effects/coin_sparkle.svg", engine::Color::White(), 6, 2.5f, 0.45f, 0.6f},
                                {"effects/star.svg", kGold, 5, 3.5f, 0.25f, 0.7f}});
    RegisterBurst(kKeyEffect, {{"effects/star.svg", kGold, 10, 4, 0.35f, 0.9f},
                               {"effects/spark.svg", engine::Color::White(), 8, 5, 0.3f, 0.6f}});
    RegisterBurst(kChestOpenEffect, {{"effects/smoke_0.svg", {1, 1, 1, 0.8f}, 5, 1.5f, 0.8f, 0.9f},
                                     {"effects/star.svg", kGold, 10, 4.5f, 0.3f, 1.0f, 6}});
    RegisterBurst(kCheckpointEffect, {{"effects/star.svg", kGold, 14, 5, 0.4f, 1.2f, 4},
                                      {"effects/spark.svg", kGreen, 10, 4, 0.3f, 0.9f}});
    // The second entry is a single piece with speed 0: it stays in place as a 2-unit flash that
    // fades within 0.7 s.
    RegisterBurst(kRedPotionTakeEffect,
                  {{"effects/spark.svg", kRed, 12, 4, 0.35f, 0.8f},
                   {"effects/potion_glow.svg", {kRed.r, kRed.g, kRed.b, 0.6f}, 1, 0, 2.0f, 0.7f}});
    RegisterBurst(kRedPotionLossEffect, {{"effects/smoke_1.svg", {1, 1, 1, 0.8f}, 4, 1.5f, 0.9f, 0.8f},
                                         {"effects/spark.svg", kRed, 10, 5, 0.3f, 0.6f, 8}});
    RegisterBurst(kBluePotionTakeEffect,
                  {{"effects/spark.svg", kBlue, 12, 4, 0.35f, 0.8f},
                   {"effects/potion_glow.svg", {kBlue.r, kBlue.g, kBlue.b, 0.6f}, 1, 0, 2.0f, 0.7f}});
    RegisterBurst(kYellowPotionTakeEffect, {{"effects/coin_sparkle.svg", engine::Color::White(), 10, 4, 0.45f, 1.0f, 5},
                                            {"effects/star.svg", kGold, 8, 3, 0.3f, 0.9f}});
    // Order 15 puts this glow above the pickups at 5 and below the bursts at 25.
    RegisterGlow(kGreenPotionTakeEffect, {kGreen.r, kGreen.g, kGreen.b, 0.7f}, 2.2f, 15);
    // One step under the pickup order, so the halo shows behind the potion.
    RegisterGlow(kRedPotionGlow, kRed, 1.3f, kPickupOrder - 1);
    RegisterGlow(kBluePotionGlow, kBlue, 1.3f, kPickupOrder - 1);
    RegisterGlow(kGreenPotionGlow, kGreen, 1.3f, kPickupOrder - 1);
    RegisterGlow(kYellowPotionGlow, kGold, 1.3f, kPickupOrder - 1);
}

void RegisterCoin() {
    engine::Templates::Register(kCoin, [](Scene& s) -> Object& {
        Object& o = Pickup(s, kCoin);
        Draw(o, "ui/coin_0.svg", {0.8f, 0.8f});
        o.AddComponent<engine::Animator>(Looping("ui/coin_", 6, 10, {0.8f, 0.8f}));
        // The radius is half the picture's width, so the trigger circle just fits inside the
        // coin's square.
        Trigger<engine::CircleCollider2D>(o).SetRadius(0.4f);
        // Looked up when a coin is built, so the effect must be registered by then.
        o.AddComponent<CoinController>().coinParticle = engine::Templates::Get(kCoinEffect);
        return o;
    });
}

// The art number picks the picture and nothing else: every key made here behaves alike, whatever
// its colour.
void RegisterKey(const char* name, int art) {
    engine::Templates::Register(name, [name, art](Scene& s) -> Object& {
        Object& o = Pickup(s, name);
        Draw(o, "pickups/key_" + std::to_string(art) + ".svg", {1, 1});
        Trigger<engine::BoxCollider2D>(o).SetSize({0.8f, 0.8f});
        o.AddComponent<KeyController>().keyParticle = engine::Templates::Get(kKeyEffect);
        return o;
    });
}

struct PotionKind {
    // Serves as template name, object name and tag at once. The tag is what a refilling chest
    // searches for.
    const char* tag;
    const char* image;
    const char* glow;
};
constexpr PotionKind kPotions[] = {
    {kRedPotion, "pickups/potion_red.svg", kRedPotionGlow},
    {kBluePotion, "pickups/potion_blue.svg", kBluePotionGlow},
    {kGreenPotion, "pickups/potion_green.svg", kGreenPotionGlow},
    {kYellowPotion, "pickups/potion_yellow.svg", kYellowPotionGlow},
};

void RegisterPotion(const PotionKind& kind) {
    // The entry is captured by value, so the builder does not rely on the reference passed in.
    engine::Templates::Register(kind.tag, [kind](Scene& s) -> Object& {
        Object& o = Pickup(s, kind.tag, kind.tag);
        // The picture is the first child: the potion's animations move it.
        Draw(s.CreateObject("Picture", &o), kind.image, {0.75f, 1});
        Trigger<engine::BoxCollider2D>(o).SetSize({0.75f, 1});
        auto& potion = o.AddComponent<PotionController>();
        // Only stored here; the potion's Start puts the glow into the scene.
        potion.potionIdleParticle = engine::Templates::Get(kind.glow);
        potion.potionAnimator.Reset(&o.AddComponent<engine::Animator>(PotionAnimations()));
        return o;
    });
}

// The two potion arguments must name the same colour: chestName steers the refill test and the
// expiry, while potion decides what comes out.
void RegisterChest(const char* name, const char* chestName, const char* potion) {
    engine::Templates::Register(name, [=](Scene& s) -> Object& {
        Object& o = Pickup(s, name);
        Draw(o, "pickups/chest_closed.svg", {1.5f, 1.25f});
        Trigger<engine::BoxCollider2D>(o).SetSize({1.5f, 1.25f});
        auto& idle = o.AddComponent<engine::AudioSource>();
        idle.loop = true;  // no clip of its own yet: silent, but it keeps its state
        auto& chest = o.AddComponent<ChestController>();
        chest.chestAnimator.Reset(&o.AddComponent<engine::Animator>(ChestAnimations()));
        chest.chestName = chestName;
        chest.potionPrefab = engine::Templates::Get(potion);
        chest.chestOpenParticle = engine::Templates::Get(kChestOpenEffect);
        return o;
    });
}

void RegisterSigns() {
    engine::Templates::Register(kPortal, [](Scene& s) -> Object& {
        Object& o = Pickup(s, kPortal, "Portal");
        Draw(o, "pickups/portal_0.svg", {2, 2});
        o.AddComponent<engine::Animator>(Looping("pickups/portal_", 4, 8, {2, 2}));
        // Smaller than the picture's half width of 1, so touching the rim of the portal is not
        // enough to set it off.
        Trigger<engine::CircleCollider2D>(o).SetRadius(0.7f);
        // The destination is not set here; newLocation has to be filled in on each placed portal.
        o.AddComponent<PortalController>();
        return o;
    });
    engine::Templates::Register(kWarningMark, [](Scene& s) -> Object& {
        Object& o = Pickup(s, kWarningMark, "WarningMark");
        Draw(o, "hazards/warning_mark.svg", {1, 2});
        Trigger<engine::BoxCollider2D>(o).SetSize({1, 2});
        return o;
    });
    engine::Templates::Register(kDangerMark, [](Scene& s) -> Object& {
        Object& o = Pickup(s, kDangerMark, "DangerMark");
        Trigger<engine::BoxCollider2D>(o).SetSize({1, 4});  // unseen: a line across the boss's arena
        return o;
    });
    // Built without the Pickup and Trigger helpers: spikes sit on the traps layer, and their
    // collider is not made a trigger.
    engine::Templates::Register(kSpikes, [](Scene& s) -> Object& {
        Object& o = s.CreateObject(kSpikes);
        o.SetTag("Traps");
        o.SetLayer(level::layers::Traps);
        Draw(o, "hazards/spikes.svg", {1, 0.5f});
        auto& box = o.AddComponent<engine::BoxCollider2D>();
        box.SetSize({0.9f, 0.4f});
        // The box spans -0.25 to 0.15 in height where the picture spans -0.25 to 0.25. It is flush
        // at the bottom, and the top 0.1 of the tips does not count as contact.
        box.SetOffset({0, -0.05f});
        return o;
    });
    engine::Templates::Register(kCheckpoint, [](Scene& s) -> Object& {
        Object& o = Pickup(s, kCheckpoint);
        Draw(o, "pickups/checkpoint_off.svg", {1, 2.5f});
        Trigger<engine::BoxCollider2D>(o).SetSize({1, 2.5f});
        auto& flag = o.AddComponent<level::CheckpointController>();
        // The animator is added and wired in one step, as for chests and potions.
        flag.flagAnimator.Reset(&o.AddComponent<engine::Animator>(level::CheckpointController::FlagAnimations()));
        flag.checkPointParticle = engine::Templates::Get(kCheckpointEffect);
        flag.flagDisabled = engine::Sprite::Of("pickups/checkpoint_on.svg", {1, 2.5f});
        return o;
    });
    engine::Templates::Register(kGreenPotionTimer, [](Scene& s) -> Object& {
        Object& o = s.CreateObject(kGreenPotionTimer);
        Object& label = s.CreateObject("TimerForGreenPotion", &o);
        // The label sits above its parent's origin, so whoever places the timer moves the parent
        // and the text keeps its height.
        label.SetLocalPosition({0, 1.15f, 0});
        auto& text = label.AddComponent<engine::TextLabel>();
        text.fontSize = 55;
        text.bold = true;
        text.color = engine::Color::FromRgb255(182, 239, 114);
        text.outline = true;  // light green on snow or sky reads only with a dark rim
        // Above the effects at 25, so bursts do not cover the text.
        text.sortingOrder = 30;
        return o;
    });
}

}  // namespace

void RegisterPickupTemplates() {
    RegisterEffects();  // first: the pickups below take their effects by name
    RegisterCoin();
    RegisterKey(kKey, 1);
    RegisterKey(kKeyRed, 1);
    RegisterKey(kKeyBlue, 2);
    RegisterKey(kKeyGreen, 3);
    RegisterKey(kKeyPurple, 4);
    for (const PotionKind& kind : kPotions) RegisterPotion(kind);
    // This and the next line give the same chest under two template names.
    RegisterChest(kChest, "Red Potion", kRedPotion);
    RegisterChest(kChestRed, "Red Potion", kRedPotion);
    RegisterChest(kChestBlue, "Blue Potion", kBluePotion);
    RegisterChest(kChestGreen, "Green Potion", kGreenPotion);
    RegisterChest(kChestYellow, "Yellow Potion", kYellowPotion);
    RegisterSigns();
}

}  // namespace player
