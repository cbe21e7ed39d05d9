// A strict reader of URL-encoded form bodies (application/x-www-form-urlencoded).
//
// It refuses rather than guesses: an empty pair, a pair without '=', an empty
// name, a bad percent escape, a name given twice, a NUL, text that is not
// UTF-8 after decoding, or more than `maxFields` pairs. A refused body is
// answered with 400 and never reaches the account logic.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace server {

using Form = std::map<std::string, std::string>;

struct FormError {
    std::string message;
};

inline constexpr size_t kFormMaxFields = 64;

std::variant<Form, FormError> ParseForm(std::string_view body, size_t maxFields = kFormMaxFields);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF).
bool IsUtf8(std::string_view text);

// Percent-encodes every byte outside the unreserved set; the inverse of the parser's decoding.
std::string FormEncode(std::string_view text);

}  // namespace server
