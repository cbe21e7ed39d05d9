// World, difficulty and level choice: which world and level buttons are
// open, starting a level behind the loading screen, and the random pick of
// its background.
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "menu/MainMenuController.h"
#include "progress/ProgressKeys.h"

#include <memory>

namespace menu {

using engine::Button;
using engine::Object;
using engine::Ref;

namespace {

// The ownership key a button stands for: the name of its parent.
int32_t KeyOfParent(const Button& b, int32_t fallback) {
    // The parent's name is used as the store key as it stands, so renaming that object in the
    // scene changes which item the button reads. A button without a parent gets the fallback.
    Object* parent = b.object().parent();
    return parent ? engine::Store().GetInt(parent->name(), fallback) : fallback;
}

void SetSprite(Button& b, const engine::Sprite& sprite) {
    if (auto* image = b.object().GetComponent<engine::Image>()) image->sprite = sprite;
}

void SetChildrenActive(Button& b, bool active) {
    for (auto* child : b.object().children()) child->SetActive(active);
}

// A loading background holds one picture per world, named after the
// background and the world ("LoadingBackground1 Winter"): the one of the
// level being loaded shows, Spring's when the name has no world.
void ShowWorldPicture(Object& background, const std::string& levelName) {
    auto wd = progress::WorldAndDifficultyOf(levelName);
    const std::string wanted = background.name() + " " + (wd ? wd->first : progress::kWorlds[0]);
    for (const char* world : progress::kWorlds)
        if (Object* picture = background.FindChild(background.name() + " " + world))
            picture->SetActive(picture->name() == wanted);
}

}  // namespace

void MainMenuController::RefreshWorldButtons() {
    for (auto& ref : SelectWorldsButtons) {
        Button* b = ref.get();
        if (!b) continue;
        // Any value other than 0 counts as owned here, whereas the expert rows in
        // RefreshLevelButtons tell 1 apart from other values.
        const bool owned = KeyOfParent(*b, progress::kOwnedDefault) != 0;
        SetSprite(*b, owned ? trueImage : lockImage);
        b->interactable = owned;
    }
    // These buttons follow the same ownership but keep their own pictures; only their response to
    // clicks changes.
    for (auto& ref : SelectWorldsImages)
        if (Button* b = ref.get()) b->interactable = KeyOfParent(*b, progress::kOwnedDefault) != 0;
}

// Walks every world and difficulty, comparing each button's level with the highest one reached.
// The first three difficulties depend on progress alone, the expert row on owning the world as
// well.
void MainMenuController::RefreshLevelButtons() {
    auto& store = engine::Store();
    auto lock = [this](Button& b) {
        b.interactable = false;
        SetSprite(b, lockImage);
        SetChildrenActive(b, false);
    };
    for (int w = 0; w < kWorldCount; ++w) {
        const std::string world = progress::kWorlds[w];
        for (int d = 0; d < kDifficultyCount; ++d) {
            const bool expert = d == kDifficultyCount - 1;
            const int32_t reached = store.GetInt(progress::LevelReachedKey(world, progress::kDifficulties[d]),
                                                 progress::kLevelReachedDefault);
            auto& row = levelButtons[w][d];
            for (size_t i = 0; i < row.size(); ++i) {
                Button* b = row[i].get();
                if (!b) continue;
                // Index 0 is level 1. With 3 reached, indices 0 to 2 are open and index 3, level
                // 4, is beyond. The signed cast keeps the comparison right even for a negative
                // stored value.
                const bool beyond = static_cast<int64_t>(i) + 1 > reached;
                // An open level is left untouched here; only expert buttons are switched both
                // ways.
                if (!expert) {
                    if (beyond) lock(*b);
                    continue;
                }
                const int32_t owned = store.GetInt(world, progress::kOwnedDefault);
                // An unowned world locks its whole expert row. Owned at 1, the row opens as far as
                // the level reached; any other value leaves the button as it is.
                if (owned == 0 || (owned == 1 && beyond)) {
                    lock(*b);
                } else if (owned == 1) {
                    b->interactable = true;
                    SetSprite(*b, greenImage);
                    SetChildrenActive(*b, true);
                }
            }
        }
    }
}

void MainMenuController::LoadLevel(const std::string& LevelName) {
    if (MenuAudioSource) MenuAudioSource->Stop();
    // Silences the active sources of this scene only; those belonging to other scenes keep their
    // volume.
    for (auto* source : engine::AudioSource::All())
        if (&source->object().scene() == &scene() && source->IsActiveAndEnabled()) source->volume = 0;
    // Has to follow the loop, which may just have set this very source to 0.
    if (LoadingAudioSource) {
        LoadingAudioSource->volume = 1;
        LoadingAudioSource->Play();
    }
    StartRoutine(LoadingCor(LevelName));
}

int32_t MainMenuController::GenerateRandomNumber(int32_t min, int32_t max) {
    return engine::Random::RangeOtherThan(lastRandomNumber, min, max, draw);
}

// The name is taken by value because the routine lives on over many frames, when the caller's
// string may be gone.
engine::Routine MainMenuController::LoadingCor(std::string levelName) {
    auto* game = scene().game();
    std::shared_ptr<engine::AsyncOperation> op = game ? game->LoadSceneAsync(levelName) : nullptr;
    if (!ObjectsList.empty()) {
        // The previous index is left out of the draw: with four backgrounds and lastRandomNumber
        // still at 0, the pick is 1, 2 or 3. The empty test above keeps the range from being
        // empty.
        selectedBackground = ObjectsList[GenerateRandomNumber(0, static_cast<int32_t>(ObjectsList.size()))];
        if (Object* bg = selectedBackground.get()) {
            bg->SetActive(true);
            ShowWorldPicture(*bg, levelName);
        }
    }
    // From here on Update no longer restores the volume of the menu tune.
    if (LoadingScreenPanel) LoadingScreenPanel->SetActive(true);
    if (slider) slider->SetValue(0);
    while (op && !op->isDone) {
        // The bar moves by a fixed step per frame and does not measure the load: adding up to 1
        // takes about 233 frames, and the loop ends whenever the operation is done.
        if (slider) slider->SetValue(slider->value() + kBarStep);
        co_await engine::NextFrame();
    }
}

}  // namespace menu
