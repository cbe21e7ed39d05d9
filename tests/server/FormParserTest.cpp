/*
 * Checks the form parser with tables of bodies to accept and to refuse, then with random input in
 * both directions. ParseForm returns a variant, and the tests judge the outcome by whether it
 * holds a Form or a FormError; a refusal counts whatever its message says. FormEncode closes the
 * loop in the random tests: one re-encodes whatever was accepted from a random body, the other
 * encodes random forms and expects them back. The seeds are fixed, so a failure can be repeated.
 */
#include "online/AccountNames.h"
#include "server/FormParser.h"

#include <gtest/gtest.h>

#include <random>

using namespace server;

namespace {

// The expected form is compared as a whole, so a missing or extra field fails just as a wrong
// value does.
struct GoodForm {
    const char* body;
    Form expected;
};

TEST(FormParser, ReadsWellFormedBodies) {
    // An empty body is a valid form without fields. Pairs are split before escapes are decoded:
    // "a=%2B%26%3D" is one pair whose value becomes "+&=", while a bare '+' means a space.
    const GoodForm cases[] = {
        {"", {}},
        {"a=1", {{"a", "1"}}},
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=", {{"a", ""}}},
        {"a=%41%62", {{"a", "Ab"}}},
        {"a=x+y", {{"a", "x y"}}},
        {"a=%2B%26%3D", {{"a", "+&="}}},
        {"%C3%A9t%C3%A9=%E2%82%AC", {{"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC"}}},
        {"pw=%F0%9F%98%80", {{"pw", "\xF0\x9F\x98\x80"}}},
    };
    for (const auto& c : cases) {
        auto parsed = ParseForm(c.body);
        // GoogleTest evaluates the streamed message only on failure. On success the variant holds
        // no FormError, and this std::get would throw.
        ASSERT_TRUE(std::holds_alternative<Form>(parsed)) << c.body << ": " << std::get<FormError>(parsed).message;
        EXPECT_EQ(std::get<Form>(parsed), c.expected) << c.body;
    }
}

TEST(FormParser, RefusesWhatItWouldHaveToGuess) {
    std::string tooMany;
    // The loop includes the limit itself, so it builds "f0=1&f1=1..." with one field more than
    // allowed. The names all differ, so the body cannot be refused for a repeated name instead.
    for (int i = 0; i <= static_cast<int>(kFormMaxFields); ++i) tooMany += (i ? "&f" : "f") + std::to_string(i) + "=1";
    // The last UTF-8 case holds a raw byte where the others use escapes, so unescaped text must be
    // checked as well.
    const std::string cases[] = {
        "&",       "a=1&",        "&a=1",        "a=1&&b=2",                           // empty pairs
        "a",       "a=1&b",                                                            // no '='
        "=1",                                                                          // no name
        "a=%",     "a=%4",        "a=%G1",       "a=%%41",                             // bad escapes
        "a=1&a=2", "a=1&b=2&a=1",                                                      // a name twice
        "a=%00",   "a%00=1",                                                           // NUL
        "a=%C3",   "a=%C0%AF",    "a=%ED%A0%80", "a=%F4%90%80%80", "a=%FF", "a=\xC3",  // not UTF-8
        tooMany,
    };
    for (const auto& body : cases) EXPECT_TRUE(std::holds_alternative<FormError>(ParseForm(body))) << body;
}

TEST(FormParser, Utf8CheckAndCharacterCount) {
    struct Case {
        const char* text;
        bool valid;
        size_t characters;
    };
    // The character count is compared only for valid text. "\xC3\x9C" stands apart from "ber"
    // because 'b' and 'e' are hex digits and would be read into the escape. Its five bytes count
    // as four characters, and the seven bytes of the next case as two.
    const Case cases[] = {
        {"", true, 0},
        {"abcd", true, 4},
        {"\xC3\x9C"
         "ber",
         true, 4},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", true, 2},
        {"\xC1\xBF", false, 0},          // overlong
        {"\xE0\x80\xAF", false, 0},      // overlong, three bytes
        {"\xED\xBF\xBF", false, 0},      // surrogate
        {"\xF5\x80\x80\x80", false, 0},  // beyond U+10FFFF
        {"ab\x80", false, 0},            // stray continuation
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUtf8(c.text), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(online::CountCodePoints(c.text), c.characters) << c.text;
        }
    }
}

// Random bodies built from the characters that matter to the parser: it
// never crashes, and whatever it accepts means the same once encoded again.
TEST(FormParser, FuzzedBodiesNeverCrashAndReencodeToTheSameForm) {
    std::mt19937 random(1234);
    // Separators, hex digits and 'G', which is just past them, plus bytes that form valid UTF-8
    // only in some orders: C3 followed by A9 or 80 is a character, while FF never is.
    const std::string alphabet = "ab=&%+09AFGf\xC3\xA9\x80\xFF";
    int accepted = 0;
    for (int round = 0; round < 30000; ++round) {
        std::string body;
        int length = std::uniform_int_distribution<int>(0, 24)(random);
        for (int i = 0; i < length; ++i) body += alphabet[random() % alphabet.size()];
        auto parsed = ParseForm(body);
        if (auto* form = std::get_if<Form>(&parsed)) {
            ++accepted;
            std::string again;
            // An empty text reliably means the first pair, since each pair adds at least its '='.
            // The forms are compared, not the texts, because one form has several spellings: "%41"
            // and "A" mean the same.
            for (const auto& [name, value] : *form)
                again += (again.empty() ? "" : "&") + FormEncode(name) + "=" + FormEncode(value);
            auto reparsed = ParseForm(again);
            ASSERT_TRUE(std::holds_alternative<Form>(reparsed)) << again;
            EXPECT_EQ(std::get<Form>(reparsed), *form) << body;
        }
    }
    // Refused bodies are passed over above, so a parser that refused everything would otherwise
    // pass.
    EXPECT_GT(accepted, 100);  // the alphabet reaches the accepting paths too
}

TEST(FormParser, AnyUtf8FieldsSurviveEncoding) {
    std::mt19937 random(99);
    const std::vector<std::string> pieces = {
        "a", "Z", " ", "+", "&", "=", "%", "~", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\n", "!"};
    for (int round = 0; round < 2000; ++round) {
        Form form;
        int fields = std::uniform_int_distribution<int>(1, 6)(random);
        for (int f = 0; f < fields; ++f) {
            // The index keeps names distinct and never empty, as the parser demands, while a value
            // may be empty. The piece added to the name puts separators and multi-byte characters
            // there too.
            std::string name = "n" + std::to_string(f), value;
            for (int i = random() % 8; i > 0; --i) value += pieces[random() % pieces.size()];
            name += pieces[random() % pieces.size()];
            form[name] = value;
        }
        std::string body;
        for (const auto& [name, value] : form)
            body += (body.empty() ? "" : "&") + FormEncode(name) + "=" + FormEncode(value);
        auto parsed = ParseForm(body);
        ASSERT_TRUE(std::holds_alternative<Form>(parsed)) << body;
        EXPECT_EQ(std::get<Form>(parsed), form);
    }
}

}  // namespace
