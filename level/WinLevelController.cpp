/*
 * Runs the level exit from two engine callbacks that share one counter, GameManager::keysCounter.
 * Update keeps the door's picture in step with it on every frame, and OnTriggerEnter2D uses it to
 * choose between the win and the typed hint. Start must come first, since it looks up the manager,
 * the label and the door's renderer that both work with.
 */
#include "level/WinLevelController.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "level/GameManager.h"

namespace level {

using engine::Object;

void WinLevelController::Fields(engine::FieldVisitor& v) {
    v.Field("Fireworks1", Fireworks1);
    v.Field("Fireworks2", Fireworks2);
    v.Field("Fireworks3", Fireworks3);
    v.Field("Fireworks4", Fireworks4);
    v.Shown("gameManager", gameManager.get());
    v.Shown("animator", animator.get());
    v.State("hasWin", hasWin);
    v.Shown("tipText", tipText.get());
    v.Field("tipSentence", tipSentence);
    v.Field("closedImage", closedImage);
    v.Field("openImage", openImage);
}

void WinLevelController::Start() {
    engine::Scene& s = scene();
    gameManager = s.FindComponentOn<GameManager>("GameManager");
    if (Object* o = s.Find("TextTips")) {
        animator.Reset(o->GetComponent<engine::Animator>());
        tipText.Reset(o->GetComponent<engine::TextLabel>());
    }
    door_.Reset(object().GetComponent<engine::SpriteRenderer>());
}

void WinLevelController::Update() {
    if (!door_) return;
    // Writing the image only when it differs leaves the sprite untouched on the many frames where
    // nothing changed.
    const std::string& want = GameManager::keysCounter >= kKeysNeeded ? openImage : closedImage;
    if (door_->sprite.image != want) door_->sprite.image = want;
}

engine::Routine WinLevelController::TypeSentence() {
    return GameManager::TypeSentenceCor(tipText, animator, tipSentence, kHoldSeconds);
}

void WinLevelController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.object().CompareTag("Player")) return;
    if (GameManager::keysCounter < kKeysNeeded) {
        if (tipText) tipText->color = kWarningColor;
        // A hint still being typed is stopped first, so that two routines do not write into the
        // same label.
        StopAllRoutines();
        StartRoutine(TypeSentence());
        return;
    }
    // Tested after the key count, so this blocks only a second win, not the hint.
    if (hasWin) return;
    LaunchFireworks();
    hasWin = true;
    if (gameManager) gameManager->WinLevel();
}

// Three bursts of the four fireworks round the middle of the view.
void WinLevelController::LaunchFireworks() {
    engine::Vec2 p = object().position().xy();
    // Without a main camera the bursts gather round the exit itself. With the camera at (10, 5)
    // they appear at (10, 1), (3, -1) and (17, -1).
    if (auto* cam = engine::Camera::Main(scene())) p = cam->object().position().xy();  // the view's centre
    const engine::Vec2 offsets[] = {{0, -4}, {-7, -6}, {7, -6}};
    for (engine::Vec2 off : offsets)
        for (const engine::Template* t : {&Fireworks1, &Fireworks2, &Fireworks3, &Fireworks4})
            if (*t)
                if (Object* fx = scene().Instantiate(*t, {p.x + off.x, p.y + off.y, 0}))
                    scene().Destroy(fx, kFireworkSeconds);
}

}  // namespace level
