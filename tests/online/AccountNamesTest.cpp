// The account-name rules the game and the backend share.
#include "online/AccountNames.h"

#include <gtest/gtest.h>

using namespace online;

namespace {

// Checks the name rules on tables of raw UTF-8 bytes. NormalizedName gives the composed form
// (NFC), or nothing when the bytes are not UTF-8, and CountCodePoints then measures that composed
// form. HasHiddenCharacter judges a name separately and finds characters a reader could not see or
// tell apart.
TEST(AccountNames, ComposedAndCountedInCodePoints) {
    struct Case {
        const char* typed;
        const char* composed;
        size_t codePoints;
    };
    // Sizes are neither bytes nor typed code points: the second row is typed as 6 bytes and 5 code
    // points, and counts 4 once the accent has joined its letter.
    const Case cases[] = {
        {"Alice", "Alice", 5},
        {"Rene\xCC\x81", "Ren\xC3\xA9", 4},                                     // e + accent becomes é
        {"\xC3\x85ngstr\xC3\xB6m", "\xC3\x85ngstr\xC3\xB6m", 8},               // already composed: unchanged
        {"A\xCC\x8A", "\xC3\x85", 1},                                          // A + ring
        {"\xE2\x84\xAB", "\xC3\x85", 1},                                       // the angstrom sign is Å in NFC
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 2},  // two emoji
        {"\xED\x95\x9C", "\xED\x95\x9C", 1},                                   // a Hangul syllable
        {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", "\xED\x95\x9C", 1},           // the same as three jamo
    };
    for (const auto& c : cases) {
        auto composed = NormalizedName(c.typed);
        // Has to stop the test here, since the next lines read the value.
        ASSERT_TRUE(composed) << c.typed;
        EXPECT_EQ(*composed, c.composed) << c.typed;
        EXPECT_EQ(CountCodePoints(*composed), c.codePoints) << c.typed;
    }
    // In order: a continuation byte with no lead, an overlong form, a surrogate, and a value above
    // the last code point U+10FFFF.
    for (const char* bad : {"ab\x80", "\xC1\xBF", "\xED\xA0\x80", "\xF5\x80\x80\x80"})
        EXPECT_FALSE(NormalizedName(bad)) << "not UTF-8: " << bad;
}

TEST(AccountNames, HiddenCharactersAreFound) {
    struct Case {
        const char* name;
        bool hidden;
        const char* what;
    };
    // Literals are split before "ce" because c and e are hex digits and would otherwise be read as
    // part of the escape. The place of a space matters: a plain one passes inside a name but not
    // at either end. Bytes that are not UTF-8 count as hidden, so such a name does not pass.
    const Case cases[] = {
        {"Alice", false, "letters"},
        {"Ali ce", false, "a plain space inside"},
        {"J\xC3\xBCrgen-99_x", false, "accents, digits, punctuation"},
        {"\xD0\x96\xD0\x9A\xF0\x9F\x98\x80", false, "Cyrillic and an emoji"},
        {"\xE5\xB1\xB1\xE7\x94\xB0", false, "CJK"},
        {"Ali\tce", true, "a tab"},
        {"Ali\nce", true, "a line feed"},
        {"Alice\x7F", true, "DEL"},
        {"Ali\xC2\x85" "ce", true, "a C1 control"},
        {"Ali\xE2\x80\x8B" "ce", true, "a zero-width space"},
        {"Ali\xE2\x80\x8D" "ce", true, "a zero-width joiner"},
        {"Ali\xE2\x80\x8E" "ce", true, "a left-to-right mark"},
        {"Ali\xE2\x80\xAE" "ce", true, "a right-to-left override"},
        {"\xEF\xBB\xBF" "Alice", true, "a byte-order mark"},
        {"Alice\xC2\xAD", true, "a soft hyphen"},
        {"Alice\xC2\xA0", true, "a trailing no-break space"},
        {"Ali\xE2\x80\x83" "ce", true, "an em space"},
        {"Ali\xE2\x80\xA8" "ce", true, "a line separator"},
        {"Ali\xE3\x85\xA4" "ce", true, "a Hangul filler"},
        {"Alice\xEF\xB8\x8F", true, "a variation selector"},
        {"Ali\xEE\x80\x80" "ce", true, "a private-use character"},
        {"Ali\xF0\xB0\x80\x80" "ce", false, "CJK extension G (assigned)"},
        {"Ali\xF3\xB0\x80\x80" "ce", true, "a private-use plane character"},
        {"Ali\xCD\xB8" "ce", true, "an unassigned code point"},
        {" Alice", true, "a leading space"},
        {"Alice ", true, "a trailing space"},
        {"ab\x80", true, "not UTF-8"},
    };
    for (const auto& c : cases) EXPECT_EQ(HasHiddenCharacter(c.name), c.hidden) << c.what;
}

}  // namespace
