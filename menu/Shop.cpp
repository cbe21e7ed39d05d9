// The shop (characters and worlds bought with coins) and the choice of the
// character that levels spawn.
#include "engine/store.h"
#include "engine/core.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "menu/MainMenuController.h"
#include "progress/Balance.h"
#include "progress/ProgressKeys.h"

#include <map>

namespace menu {

using engine::Button;
using engine::Object;

namespace {

const engine::Color kSuccess = engine::Color::FromRgb255(69, 255, 71);
const engine::Color kRefusal = engine::Color::FromRgb255(255, 98, 83);
const engine::Color kSelectedPortrait = engine::Color::FromRgb255(79, 224, 39);
constexpr engine::Vec2 kPriceTagSize{120, 35}, kBoughtMarkSize{40, 40};

// The buttons here sit on children of an item's object, and that object's name is the item's key
// in the store. Renaming such an object therefore cuts it off from its saved state.
Object* ParentOf(const engine::Component& c) { return c.object().parent(); }

// A text where the flag belongs (one the store cannot read as a number)
// reads as not owned for choosing the character, and as a value the game
// never writes for the shop, which leaves such an item alone.
int32_t OwnedKeyOf(const engine::Component& c) {
    Object* parent = ParentOf(c);
    return parent ? engine::Store().GetInt(parent->name(), progress::kOwnedDefault) : progress::kOwnedDefault;
}

// Must differ from 0 (for sale) and 1 (bought), so that an unreadable flag matches neither case in
// UnlockItem and RefreshShopButtons.
constexpr int32_t kUnreadable = -1;

int32_t ShopKeyOf(const engine::Component& c) {
    Object* parent = ParentOf(c);
    // A button without a parent has no key to look up and counts as holding the default.
    if (!parent) return progress::kOwnedDefault;
    return engine::Store().GetIntIfReadable(parent->name(), progress::kOwnedDefault).value_or(kUnreadable);
}

// Takes any component and changes the Image on the same object; an object without one is left as
// it is.
void SetSprite(engine::Component& c, const engine::Sprite& sprite) {
    if (auto* image = c.object().GetComponent<engine::Image>()) image->sprite = sprite;
}

// The portrait beside a selection button: its parent's child "Image".
void ColourPortrait(const engine::Component& c, engine::Color color) {
    Object* parent = ParentOf(c);
    Object* portrait = parent ? parent->FindChild("Image") : nullptr;
    if (auto* image = portrait ? portrait->GetComponent<engine::Image>() : nullptr) image->color = color;
}

}  // namespace

// The names are those used as store keys, so an item put on sale needs an entry here under exactly
// its key. A name that is not listed gives 0.
int32_t MainMenuController::PriceOf(const std::string& itemName) {
    static const std::map<std::string, int32_t> prices = {
        {"Kitty", 4000},           {"SmallDog", 9000},          {"GreenDinosaur", 15000},
        {"CuteZombieMale", 20000}, {"CuteZombieFemale", 20000}, {"AdventureGirl", 24000},
        {"JackoLantern", 28000},   {"NinjaAdventure", 33000},   {"Braveknight", 37000},
        {"NinjaGirl", 42000},      {"TempleRun", 45000},        {"UnbeatableRobot", 50000},
        {"Winter", 15000},         {"Desert", 25000},           {"Graveyard", 35000}};
    auto it = prices.find(itemName);
    return it == prices.end() ? 0 : it->second;
}

// Settles ownership first, then the price, and writes only when both allow it. With 10000 coins,
// SmallDog at 9000 passes and the balance is changed by -9000; with 8999 coins the tip about coins
// appears and nothing is written.
void MainMenuController::UnlockItem(const std::string& itemName) {
    auto& store = engine::Store();
    const int32_t owned = store.GetIntIfReadable(itemName, progress::kOwnedDefault).value_or(kUnreadable);
    if (owned == 1) {
        ShowTip(warningSentence, kRefusal);
        return;
    }
    if (owned != 0) return;  // a value the game never writes, or a text: left alone, never sold again
    const int32_t price = PriceOf(itemName);
    const int32_t coins = store.GetInt(progress::kCoins, progress::kCoinsDefault);
    // Having exactly the price is enough.
    if (coins < price) {
        ShowTip(coinsSentence, kRefusal);
        return;
    }
    {
        // The inner braces end the transaction before the success tip is shown.
        engine::KeyValueStore::Transaction purchase(store);  // the item and its price together, or neither
        store.SetInt(itemName, 1);
        progress::ChangeBalance(store, progress::kCoins, progress::kCoinsDefault, -int64_t{price});
    }
    ShowTip(successSentence, kSuccess);
}

// Only records the choice. The pictures are brought in line by ChangeImageToTrue for a press, or
// by RefreshCharacterButtons from the store.
void MainMenuController::SelectCharacter(const std::string& characterName) {
    engine::Store().SetString(progress::kCharacterName, characterName);
}

// Moves the mark to the pressed button without reading the store. The loop has to come first: the
// pressed button can be in the list too, and would otherwise lose its mark again.
void MainMenuController::ChangeImageToTrue(engine::Image& image) {
    for (auto& ref : SelectCharacterButtons) {
        Button* b = ref.get();
        // Locked characters have buttons that are not interactable; skipping them keeps their lock
        // picture.
        if (!b || !b->interactable) continue;
        SetSprite(*b, unlockImage);
        ColourPortrait(*b, engine::Color::White());
    }
    image.sprite = trueImage;
    ColourPortrait(image, kSelectedPortrait);
}

// Derives each button's picture from the store. Ownership is tested before the choice, so a
// character whose flag is 0 shows the lock even if its name is the stored one.
void MainMenuController::RefreshCharacterButtons() {
    const std::string chosen = engine::Store().GetString(progress::kCharacterName, progress::kCharacterNameDefault);
    for (auto& ref : SelectCharacterButtons) {
        Button* b = ref.get();
        if (!b) continue;
        Object* parent = ParentOf(*b);
        if (OwnedKeyOf(*b) == 0) {
            SetSprite(*b, lockImage);
            b->interactable = false;
        } else if (parent && parent->name() == chosen) {
            SetSprite(*b, trueImage);
            ColourPortrait(*b, kSelectedPortrait);
        } else {
            SetSprite(*b, unlockImage);
            b->interactable = true;
        }
    }
    // These buttons follow the same ownership rule as above, where any value but 0 counts as
    // owned, but their pictures do not change.
    for (auto& ref : SelectCharacterImages)
        if (Button* b = ref.get()) b->interactable = OwnedKeyOf(*b) != 0;
}

// Stricter than the character buttons: only 0 and 1 are acted on, and with any other value the
// button keeps the look it already has.
void MainMenuController::RefreshShopButtons() {
    for (auto& ref : ShopButtons) {
        Button* b = ref.get();
        if (!b) continue;
        auto* rect = b->object().GetComponent<engine::UIRect>();
        const int32_t owned = ShopKeyOf(*b);
        if (owned == 0) {
            SetSprite(*b, priceImage);
            // The size changes along with the picture, because the price tag is wide (120 by 35)
            // and the bought mark is square (40 by 40).
            if (rect) rect->size = kPriceTagSize;
        } else if (owned == 1) {
            SetSprite(*b, trueImage);
            if (rect) rect->size = kBoughtMarkSize;
            // Whatever lies on the price tag must not show over the bought mark.
            for (auto* child : b->object().children()) child->SetActive(false);
        }
    }
}

}  // namespace menu
