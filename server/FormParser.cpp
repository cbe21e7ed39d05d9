/*
 * Turns a URL-encoded body into a map of decoded fields, or into the first error met. ParseForm
 * cuts the raw text at '&' and '=' and only then runs Decode on each half, so an escaped separator
 * stays data; the decoded text then goes through IsUtf8, which steps along by SequenceLength.
 * FormEncode goes the other way and needs nothing from the rest.
 */
#include "server/FormParser.h"

#include <optional>

namespace server {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view part) {
    std::string out;
    out.reserve(part.size());
    for (size_t i = 0; i < part.size(); ++i) {
        char c = part[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the part: "%4" at its end is refused, while "%41" gives
            // 4 * 16 + 1 = 65, an 'A'.
            if (i + 2 >= part.size()) return std::nullopt;
            int hi = HexValue(part[i + 1]), lo = HexValue(part[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is malformed.
size_t SequenceLength(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length;
    uint32_t cp;
    // C0 and C1 could only start overlong two-byte forms and are left out here, so the overlong
    // test below needs no case for length 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF) return 0;
    return length;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t length = SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::variant<Form, FormError> ParseForm(std::string_view body, size_t maxFields) {
    Form form;
    if (body.empty()) return form;
    size_t start = 0;
    while (true) {
        size_t end = body.find('&', start);
        std::string_view pair = body.substr(start, end == std::string_view::npos ? body.npos : end - start);
        // A trailing '&' ends up here too, as it leaves an empty last pair.
        if (pair.empty()) return FormError{"empty field in form"};
        // The first '=' splits, so "a=b=c" is the field a with the value "b=c".
        size_t eq = pair.find('=');
        if (eq == std::string_view::npos) return FormError{"field without '=' in form"};
        auto name = Decode(pair.substr(0, eq));
        auto value = Decode(pair.substr(eq + 1));
        if (!name || !value) return FormError{"bad percent escape in form"};
        if (name->empty()) return FormError{"field without a name in form"};
        if (name->find('\0') != std::string::npos || value->find('\0') != std::string::npos)
            return FormError{"NUL in form"};
        if (!IsUtf8(*name) || !IsUtf8(*value)) return FormError{"form is not UTF-8"};
        // Tested before the insert, so exactly maxFields fields still pass.
        if (form.size() == maxFields) return FormError{"too many fields in form"};
        // emplace leaves the map alone for a known key; names are compared decoded, so "a" and
        // "%61" clash.
        if (!form.emplace(std::move(*name), std::move(*value)).second) return FormError{"field given twice in form"};
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return form;
}

std::string FormEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // unsigned keeps c >> 4 within 0 to 15 for bytes from 0x80 up: 0xE9 becomes "%E9".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace server
