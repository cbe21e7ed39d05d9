/*
 * Checks and normalizes names with ICU. Text is first decoded strictly from UTF-8 to UTF-16, and
 * that decoding is where bad bytes are noticed; composing and the search for hidden characters
 * both start from its result. Counting works on the raw bytes instead and relies on well-formed
 * input. Names should be composed before they are counted, since e plus an accent counts as two
 * and the single "é" as one.
 */
#include "online/AccountNames.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace online {

namespace {

// ICU's UTF-8 reading replaces bad bytes quietly; this one says so.
std::optional<icu::UnicodeString> FromUtf8(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // A first pass only to measure: with no buffer ICU reports an overflow along with the length
    // needed, so that status is expected here. Other failures mean the bytes could not be decoded.
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString text;
    status = U_ZERO_ERROR;
    // One unit more than the text, for the terminating zero. The string cannot be used until
    // releaseBuffer is called, which is why that happens before the status is looked at.
    UChar* buffer = text.getBuffer(length + 1);
    u_strFromUTF8(buffer, length + 1, nullptr, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    text.releaseBuffer(U_SUCCESS(status) ? length : 0);
    if (U_FAILURE(status)) return std::nullopt;
    return text;
}

bool Hidden(UChar32 c) {
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR: return true;
        case U_SPACE_SEPARATOR: return c != ' ';
        // The category alone is not enough: Hangul fillers are classed as letters and variation
        // selectors as marks, yet both show nothing.
        default: return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    }
}

}  // namespace

std::optional<std::string> NormalizedName(std::string_view utf8) {
    auto text = FromUtf8(utf8);
    if (!text) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString composed = nfc->normalize(*text, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    composed.toUTF8String(out);
    return out;
}

size_t CountCodePoints(std::string_view utf8) {
    size_t count = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx). For "é", C3 counts and A9 does
    // not, which makes one.
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

bool HasHiddenCharacter(std::string_view utf8) {
    auto text = FromUtf8(utf8);
    if (!text) return true;
    if (text->startsWith(u" ") || text->endsWith(u" ")) return true;
    for (int32_t i = 0; i < text->length();) {
        UChar32 c = text->char32At(i);
        if (Hidden(c)) return true;
        // Steps two units over a surrogate pair and one otherwise, so a pair is never split and
        // taken for a lone surrogate.
        i += U16_LENGTH(c);
    }
    return false;
}

}  // namespace online
