// Names for the cases of parameterized suites, so that `ctest -N` and the
// test output read as words: TestName("half clip, 0.25x") = "half_clip_0_25x".
#pragma once

#include <cctype>
#include <string>

namespace testing_support {

// Letters and digits kept, every run of anything else one underscore
// (GoogleTest accepts nothing else in a name).
inline std::string TestName(const std::string& words) {
    std::string out;
    for (unsigned char c : words) {
        if (std::isalnum(c)) out += static_cast<char>(c);
        else if (!out.empty() && out.back() != '_') out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "Case" : out;
}

// "1.5" for 1.5f, "0.25" for 0.25: numbers as a person writes them.
inline std::string Number(double v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace testing_support
