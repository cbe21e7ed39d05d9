// The progress fields a cloud save carries, in the order the save form sends
// them, with the default each is read with when the store has no value yet.
// Client and server share this table and its checks, so whatever the server
// accepts into an account is exactly what the client will load back.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace online {

struct CloudField {
    const char* name;
    bool isText;
    const char* textDefault;  // texts only
    int32_t intDefault;       // integers only
    int32_t minimum;          // integers only: smallest value that makes sense
};

inline constexpr size_t kCloudFieldCount = 46;
const std::array<CloudField, kCloudFieldCount>& CloudFields();

// A saved text longer than this is refused: the game only stores short ids and digits.
inline constexpr size_t kCloudTextMaxBytes = 64;

// Decimal text as both ends write it: an optional minus and 1 to 10 digits
// that fit a signed 32-bit integer; nothing else (no plus, spaces or dots).
std::optional<int32_t> ParseDecimalInt32(std::string_view text);

// An integer member as the client accepts it: a JSON integer, or a string
// holding decimal text, within 32 bits.
std::optional<int32_t> CloudInt(const nlohmann::json& member);

// Empty when `progress` is an object holding every field with its kind and
// its value in range; otherwise one line saying what is wrong.
std::string CloudProgressProblem(const nlohmann::json& progress);

}  // namespace online
