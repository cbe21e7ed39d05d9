/*
 * Rewrites the menu's hint texts every frame from the state of the buttons and the refill clock's
 * text. Nothing is cached, so a hint follows its button without being told of a change.
 */
#include "menu/MenuHints.h"

#include "engine/store.h"
#include "engine/core.h"
#include "engine/render.h"
#include "engine/ui.h"

#include <cctype>

namespace menu {

namespace {
std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// Finds the first locked button; null entries count as open. With levels 1 to 3 usable and 4
// locked, locked is 3 and the text reads "Win level 3 to open level 4."
std::string MenuHints::RowHint(const LevelRow& row) {
    size_t locked = 0;
    while (locked < row.buttons.size() && (!row.buttons[locked] || row.buttons[locked]->interactable)) ++locked;
    if (locked == row.buttons.size()) return "";
    // Ownership comes before wins; a world with no stored value reads as 0, not owned.
    if (row.expert && engine::Store().GetInt(row.world, 0) != 1)
        return "Buy " + Upper(row.world) + " in the shop's worlds to open its Expert levels.";
    if (locked == 0) return "Win the levels before it to open this row.";
    return "Win level " + std::to_string(locked) + " to open level " + std::to_string(locked + 1) + ".";
}

void MenuHints::LateUpdate() {
    for (const LevelRow& row : rows)
        if (row.hint) row.hint->text = RowHint(row);
    for (const LockedWorld& w : worlds)
        if (w.hint && w.button) w.hint->SetActive(!w.button->interactable);
    if (refillCaption && refillClock) refillCaption->text = refillClock->text == "Full" ? "diamonds" : "next in";
}

}  // namespace menu
