/*
 * Holds the fixed table of progress values a cloud save carries and judges whether a JSON object
 * fills it properly. The check walks the table in order and sends integers through a reader that
 * takes JSON integers or, by way of the decimal parser, strings. The readers report failure with
 * an empty optional, the check with a sentence. The table is constant, so no call depends on an
 * earlier one.
 */
#include "online/CloudSaveFields.h"

#include <charconv>
#include <limits>

namespace online {

namespace {

// No int32_t is below this, so the minimum test in CloudProgressProblem cannot fail for a field
// that uses it.
constexpr int32_t kAny = std::numeric_limits<int32_t>::min();

constexpr CloudField Text(const char* name, const char* fallback) { return {name, true, fallback, 0, 0}; }
constexpr CloudField Int(const char* name, int32_t fallback, int32_t minimum = kAny) {
    return {name, false, "", fallback, minimum};
}
// A level-progress key: the first level of every world is always open.
constexpr CloudField Level(const char* name) { return {name, false, "", 1, 1}; }

// The number of rows is tied to kCloudFieldCount. One row too many does not compile, but one too
// few leaves a last entry with a null name for the check to look up, so change both together.
constexpr std::array<CloudField, kCloudFieldCount> kFields = {
    Text("CharacterName", "Cute Boy"),
    Int("Music", 1),
    Int("SoundFX", 1),
    Int("Coins", 500, 0),  // balances and the count owed back never go below zero
    Text("LastChestOpen", "5446"),
    Int("Diamonds", 10, 0),
    Int("DiamondsToGenerate", 0, 0),
    Int("Kitty", 0),
    Int("CuteBoy", 1),
    Int("CuteGirl", 1),
    Int("AdventureGirl", 0),
    Int("JackoLantern", 0),
    Int("NinjaAdventure", 0),
    Int("SmallDog", 0),
    Int("GreenDinosaur", 0),
    Int("CuteZombieMale", 0),
    Int("TempleRun", 0),
    Int("NinjaGirl", 0),
    Int("Braveknight", 0),
    Int("CuteZombieFemale", 0),
    Int("UnbeatableRobot", 0),
    Int("Winter", 0),
    Int("Desert", 0),
    Int("Spring", 0),
    Int("Graveyard", 0),
    Int("Factory", 0),
    Level("SpringEasyLevelReached"),
    Level("SpringNormalLevelReached"),
    Level("SpringHardLevelReached"),
    Level("SpringExpertLevelReached"),
    Level("WinterEasyLevelReached"),
    Level("DesertEasyLevelReached"),
    Level("GraveyardEasyLevelReached"),
    Level("FactoryEasyLevelReached"),
    Level("WinterNormalLevelReached"),
    Level("DesertNormalLevelReached"),
    Level("GraveyardNormalLevelReached"),
    Level("FactoryNormalLevelReached"),
    Level("WinterHardLevelReached"),
    Level("DesertHardLevelReached"),
    Level("GraveyardHardLevelReached"),
    Level("FactoryHardLevelReached"),
    Level("WinterExpertLevelReached"),
    Level("DesertExpertLevelReached"),
    Level("GraveyardExpertLevelReached"),
    Level("FactoryExpertLevelReached"),
};

}  // namespace

const std::array<CloudField, kCloudFieldCount>& CloudFields() { return kFields; }

std::optional<int32_t> ParseDecimalInt32(std::string_view text) {
    // Both "" and "-" leave 0 digits and are refused. The limit of 10 counts leading zeros too, so
    // "00000000001" fails although its value is 1.
    size_t digits = text.size() - (text.starts_with('-') ? 1 : 0);
    if (digits == 0 || digits > 10) return std::nullopt;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use: "12a" gives 12 without an error, and
    // only the test of end refuses it.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<int32_t> CloudInt(const nlohmann::json& member) {
    if (member.is_number_integer()) {
        // A value beyond int64_t would change when read as signed, so unsigned numbers are
        // compared as uint64_t before they are narrowed.
        if (member.is_number_unsigned()) {
            auto v = member.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
            return static_cast<int32_t>(v);
        }
        auto v = member.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    if (member.is_string()) return ParseDecimalInt32(member.get_ref<const std::string&>());
    return std::nullopt;
}

std::string CloudProgressProblem(const nlohmann::json& progress) {
    if (!progress.is_object()) return "the saved progress is not an object";
    // The diamond sum after this loop dereferences CloudInt and uses [] on a const object without
    // testing either, which is valid only because the loop has already returned for a missing or
    // non-integer member. Members outside the table are ignored.
    for (const CloudField& field : kFields) {
        auto it = progress.find(field.name);
        if (it == progress.end()) return std::string(field.name) + " is missing";
        if (field.isText) {
            if (!it->is_string()) return std::string(field.name) + " is not a text";
            if (it->get_ref<const std::string&>().size() > kCloudTextMaxBytes)
                return std::string(field.name) + " is too long";
            continue;
        }
        auto value = CloudInt(*it);
        if (!value) return std::string(field.name) + " is not a 32-bit integer";
        if (*value < field.minimum)
            return std::string(field.name) + " must be at least " + std::to_string(field.minimum);
    }
    // Every diamond owed back is paid into "Diamonds": together they must fit its counter.
    if (int64_t{*CloudInt(progress["Diamonds"])} + *CloudInt(progress["DiamondsToGenerate"]) >
        std::numeric_limits<int32_t>::max())
        return "Diamonds and DiamondsToGenerate together are more than the diamond counter holds";
    // 2147483647 diamonds with 0 owed still pass; with 1 owed the int64_t sum is one too many and
    // is refused.
    return "";
}

}  // namespace online
