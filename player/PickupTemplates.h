// The templates of the things the character touches: pickups, chests,
// potions, portals, warning signs, spikes, checkpoints, the green potion's
// countdown label and the short-lived effects they show. Level files place
// them by these names; behaviours' template fields name them too.
//
// Sizes follow the art at 64 px = 1 world unit. Every pickup and sign is a
// trigger on the "Pickups" layer; the spikes are a solid box tagged "Traps".
// Effects are bursts of sprites that fly out and fade within about a second;
// whoever creates one removes it (particles after 5 s).
#pragma once

namespace player {

namespace pickups {
inline constexpr const char* kCoin = "Coin";
inline constexpr const char* kKey = "Key";  // the fresh key a respawn puts back (red)
inline constexpr const char* kKeyRed = "KeyRed";
inline constexpr const char* kKeyBlue = "KeyBlue";
inline constexpr const char* kKeyGreen = "KeyGreen";
inline constexpr const char* kKeyPurple = "KeyPurple";
inline constexpr const char* kChest = "Chest";  // a red chest; set chestName and potionPrefab for others
inline constexpr const char* kChestRed = "ChestRed";
inline constexpr const char* kChestBlue = "ChestBlue";
inline constexpr const char* kChestGreen = "ChestGreen";
inline constexpr const char* kChestYellow = "ChestYellow";
inline constexpr const char* kRedPotion = "RedPotion";
inline constexpr const char* kBluePotion = "BluePotion";
inline constexpr const char* kGreenPotion = "GreenPotion";
inline constexpr const char* kYellowPotion = "YellowPotion";
inline constexpr const char* kPortal = "Portal";
inline constexpr const char* kWarningMark = "WarningMark";
inline constexpr const char* kDangerMark = "DangerMark";
inline constexpr const char* kSpikes = "Spikes";
inline constexpr const char* kCheckpoint = "Checkpoint";
inline constexpr const char* kGreenPotionTimer = "GreenPotionTimer";  // holds "TimerForGreenPotion"

// Effects.
inline constexpr const char* kCoinEffect = "CoinSparkle";
inline constexpr const char* kKeyEffect = "KeySparkle";
inline constexpr const char* kChestOpenEffect = "ChestOpenEffect";
inline constexpr const char* kCheckpointEffect = "CheckpointEffect";
inline constexpr const char* kRedPotionTakeEffect = "RedPotionTakeEffect";
inline constexpr const char* kRedPotionLossEffect = "RedPotionLossEffect";
inline constexpr const char* kBluePotionTakeEffect = "BluePotionTakeEffect";
inline constexpr const char* kGreenPotionTakeEffect = "GreenPotionTakeEffect";  // a lasting glow
inline constexpr const char* kYellowPotionTakeEffect = "YellowPotionTakeEffect";
inline constexpr const char* kRedPotionGlow = "RedPotionGlow";  // idle glow under a potion
inline constexpr const char* kBluePotionGlow = "BluePotionGlow";
inline constexpr const char* kGreenPotionGlow = "GreenPotionGlow";
inline constexpr const char* kYellowPotionGlow = "YellowPotionGlow";
}  // namespace pickups

// Registers every template above; safe to call again.
void RegisterPickupTemplates();

}  // namespace player
