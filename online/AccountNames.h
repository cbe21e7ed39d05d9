// The rules for account names, shared by the game and the backend so both
// count and check a name the same way: in Unicode code points, after the
// name is put in NFC (the composed form, so "é" typed as e + accent is the
// same name as the single "é"), refusing characters a reader cannot see.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace online {

inline constexpr size_t kNameMinCharacters = 4, kNameMaxCharacters = 12;
inline constexpr size_t kPasswordMinCharacters = 8, kPasswordMaxCharacters = 12;

// The NFC form of `utf8`; nullopt when it is not well-formed UTF-8.
std::optional<std::string> NormalizedName(std::string_view utf8);

// Code points of well-formed UTF-8 text.
size_t CountCodePoints(std::string_view utf8);

// True when the name holds a character that shows nothing or can pass for
// another name's: control and format characters (tab, zero-width space,
// direction marks), default-ignorable ones (Hangul fillers, variation
// selectors), separators other than the plain space (no-break space, em
// space, line separator), unassigned, private-use and surrogate code points,
// and a plain space at either end. Ill-formed UTF-8 counts too.
bool HasHiddenCharacter(std::string_view utf8);

}  // namespace online
