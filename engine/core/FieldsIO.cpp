/*
 * Moves component fields to and from JSON through the one Fields() method of each class.
 * FieldsToJson runs a JsonFieldWriter over a component and returns the object it filled, keyed by
 * field name. PropertyFieldSetter goes the other way: an overload asks Find for its property,
 * checks kind and range, then assigns the field or adds a message to errors_. A bad value does not
 * end the visit, so one pass can report several.
 */
#include "engine/core/FieldsIO.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace engine {

using nlohmann::json;

namespace {

// JSON has no NaN or infinity, so either one is written as null.
json Number(float v) { return std::isfinite(v) ? json(v) : json(nullptr); }

json NameOf(Object* o) { return o ? json(o->name()) : json(nullptr); }

}  // namespace

void JsonFieldWriter::Field(std::string_view n, float& v) { out[std::string(n)] = Number(v); }
void JsonFieldWriter::Field(std::string_view n, int32_t& v) { out[std::string(n)] = v; }
void JsonFieldWriter::Field(std::string_view n, bool& v) { out[std::string(n)] = v; }
void JsonFieldWriter::Field(std::string_view n, std::string& v) { out[std::string(n)] = v; }
void JsonFieldWriter::Field(std::string_view n, Vec2& v) { out[std::string(n)] = {Number(v.x), Number(v.y)}; }
void JsonFieldWriter::Field(std::string_view n, Vec3& v) {
    out[std::string(n)] = {Number(v.x), Number(v.y), Number(v.z)};
}
void JsonFieldWriter::Field(std::string_view n, Color& v) { out[std::string(n)] = {v.r, v.g, v.b, v.a}; }
void JsonFieldWriter::Field(std::string_view n, Ref<Object>& v) { out[std::string(n)] = NameOf(v.get()); }
void JsonFieldWriter::Field(std::string_view n, std::vector<Ref<Object>>& v) {
    json a = json::array();
    for (auto& r : v) a.push_back(NameOf(r.get()));
    out[std::string(n)] = a;
}
void JsonFieldWriter::Field(std::string_view n, Template& v) {
    out[std::string(n)] = v.valid() ? json(v.name()) : json(nullptr);
}
void JsonFieldWriter::Field(std::string_view n, std::vector<Vec2>& v) {
    json a = json::array();
    for (auto& p : v) a.push_back({Number(p.x), Number(p.y)});
    out[std::string(n)] = a;
}
void JsonFieldWriter::Field(std::string_view n, std::vector<std::string>& v) { out[std::string(n)] = v; }
void JsonFieldWriter::Shown(std::string_view n, const Component* c) {
    out[std::string(n)] = c ? json(c->object().name()) : json(nullptr);
}

// Fields takes writable references because setters use it too; the writer only reads them.
// Run-time state arrives through the same overloads, so it is written beside the settable fields.
json FieldsToJson(Component& c) {
    JsonFieldWriter w;
    c.Fields(w);
    return w.out;
}

// Setting from properties.

const json* PropertyFieldSetter::Find(std::string_view name) {
    // Null means either that the level gave no such property or that it was refused here; callers
    // then leave the field as it was. The name goes into used_ before the state check, so a
    // refused property still counts as one the class knows.
    auto it = props_.find(std::string(name));
    if (it == props_.end()) return nullptr;
    used_.insert(std::string(name));
    if (state()) {
        errors_.push_back(std::string(name) + ": run-time state, which the game sets as it runs; a level cannot set it");
        return nullptr;
    }
    return &*it;
}

void PropertyFieldSetter::Fail(std::string_view name, const char* expected, const json& got) {
    errors_.push_back(std::string(name) + ": expected " + expected + ", got " + got.dump());
}

namespace {

// Checked as a double, before a float could turn it into infinity.
bool InFieldRange(double v) { return std::isfinite(v) && std::fabs(v) <= kLargestFieldNumber; }

// Writes out only on success, so a refused number leaves the field with its earlier value.
bool FieldNumber(const json& p, float& out) {
    if (!p.is_number() || !InFieldRange(p.get<double>())) return false;
    out = static_cast<float>(p.get<double>());
    return true;
}

// "runSpeed: expected a number from -1000000 to 1000000, got 3.5e+38".
const std::string& NumberInRange() {
    // Going through a whole number keeps decimals out of the message.
    static const std::string largest = std::to_string(static_cast<long long>(kLargestFieldNumber));
    static const std::string text = "a number from -" + largest + " to " + largest;
    return text;
}

}  // namespace

void PropertyFieldSetter::Field(std::string_view n, float& v) {
    if (auto* p = Find(n)) {
        if (!FieldNumber(*p, v)) Fail(n, NumberInRange().c_str(), *p);
    }
}

// Whole numbers have the same range: a count or a health beyond it would
// overflow the first time the game adds to it or takes from it.
void PropertyFieldSetter::Field(std::string_view n, int32_t& v) {
    if (auto* p = Find(n)) {
        // An unsigned number past INT64_MAX would read as a negative one.
        const bool fits = p->is_number_integer() && !(p->is_number_unsigned() && p->get<uint64_t>() > INT32_MAX) &&
                          InFieldRange(static_cast<double>(p->get<int64_t>()));
        // The JSON library holds 3.0 as a float, so it is refused just as 3.5 is. In the message,
        // substr(2) drops the leading "a " to make "a whole number from ...".
        if (fits) v = p->get<int32_t>();
        else Fail(n, ("a whole " + NumberInRange().substr(2)).c_str(), *p);
    }
}

void PropertyFieldSetter::Field(std::string_view n, bool& v) {
    if (auto* p = Find(n)) {
        if (p->is_boolean()) v = p->get<bool>();
        else Fail(n, "true or false", *p);
    }
}

void PropertyFieldSetter::Field(std::string_view n, std::string& v) {
    if (auto* p = Find(n)) {
        if (p->is_string()) v = p->get<std::string>();
        else Fail(n, "a text", *p);
    }
}

// Each number within the field range: "nan", "inf" and "1e39" are refused too.
static bool ParseNumbers(const json& p, float* out, size_t count) {
    // On failure out may be partly filled, so callers pass a scratch array and copy it to the
    // field only after true.
    if (p.is_array()) {
        if (p.size() != count) return false;
        for (size_t i = 0; i < count; ++i)
            if (!FieldNumber(p[i], out[i])) return false;
        return true;
    }
    if (!p.is_string()) return false;
    std::stringstream ss(p.get<std::string>());
    std::string part;
    size_t i = 0;
    // A closing comma yields no further part, so "1,2," still reads as two numbers, while "1,,2"
    // fails on its empty middle part.
    while (std::getline(ss, part, ',')) {
        if (i >= count) return false;
        char* end = nullptr;
        // strtod skips leading spaces itself and the loop below skips trailing ones, so "1 , 2"
        // passes but "1x" leaves end at the x and fails.
        const double number = std::strtod(part.c_str(), &end);
        while (end && *end == ' ') ++end;
        if (!end || *end != '\0' || part.empty() || !InFieldRange(number)) return false;
        out[i++] = static_cast<float>(number);
    }
    return i == count;
}

void PropertyFieldSetter::Field(std::string_view n, Vec2& v) {
    if (auto* p = Find(n)) {
        float f[2];
        if (ParseNumbers(*p, f, 2)) v = {f[0], f[1]};
        else Fail(n, "two numbers \"x,y\"", *p);
    }
}

void PropertyFieldSetter::Field(std::string_view n, Vec3& v) {
    if (auto* p = Find(n)) {
        float f[3];
        if (ParseNumbers(*p, f, 3)) v = {f[0], f[1], f[2]};
        else Fail(n, "three numbers \"x,y,z\"", *p);
    }
}

bool ParseColor(const std::string& t, Color& out) {
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return false;
    // "#FF8000" fills three values, 255, 128 and 0, and keeps the preset 255 as the fourth; a
    // nine-character text replaces that with its last pair.
    unsigned vals[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (t.size() - 1) / 2; ++i) {
        char buf[3] = {t[1 + 2 * i], t[2 + 2 * i], 0};
        char* end = nullptr;
        vals[i] = static_cast<unsigned>(std::strtoul(buf, &end, 16));
        // strtoul stops at the first character that is no hex digit, so a pair like "1G" ends
        // early and is refused.
        if (*end != '\0') return false;
    }
    out = Color::FromRgb255(vals[0], vals[1], vals[2], vals[3]);
    return true;
}

void PropertyFieldSetter::Field(std::string_view n, Color& v) {
    if (auto* p = Find(n)) {
        float f[4];
        Color c;
        // Hex text is tried first, then four plain numbers such as "1,0.5,0,1", which are used
        // unscaled. Only when both fail is an error added.
        if (p->is_string() && ParseColor(p->get<std::string>(), c)) v = c;
        else if (ParseNumbers(*p, f, 4)) v = {f[0], f[1], f[2], f[3]};
        else Fail(n, "a colour \"#RRGGBB\"", *p);
    }
}

// A level names objects that start switched off too (panels, backgrounds):
// an active one of that name first, else any.
static Object* NamedObject(const Scene* scene, const std::string& name) {
    if (!scene) return nullptr;
    if (Object* o = scene->Find(name)) return o;
    for (Object* o : scene->objects())
        if (o->name() == name && !o->destroyed()) return o;
    return nullptr;
}

void PropertyFieldSetter::Field(std::string_view n, Ref<Object>& v) {
    if (auto* p = Find(n)) {
        if (!p->is_string()) return Fail(n, "an object name", *p);
        Object* o = NamedObject(scene_, p->get<std::string>());
        if (!o) errors_.push_back(std::string(n) + ": no object named " + p->dump());
        // An unknown name also resets the reference, with null, whereas a value that is not text
        // returned earlier and left it alone.
        v.Reset(o);
    }
}

void PropertyFieldSetter::Field(std::string_view n, std::vector<Ref<Object>>& v) {
    if (auto* p = Find(n)) {
        if (!p->is_string()) return Fail(n, "object names separated by commas", *p);
        // Cleared only once the value is known to be text. Unknown names are reported and skipped:
        // "A,Missing,B" keeps A and B, in order, with one error. Spaces are not trimmed, so names
        // must follow the commas directly.
        v.clear();
        std::stringstream ss(p->get<std::string>());
        std::string part;
        while (std::getline(ss, part, ',')) {
            Object* o = NamedObject(scene_, part);
            if (!o) errors_.push_back(std::string(n) + ": no object named \"" + part + "\"");
            else v.emplace_back(o);
        }
    }
}

void PropertyFieldSetter::Field(std::string_view n, Template& v) {
    if (auto* p = Find(n)) {
        if (!p->is_string()) return Fail(n, "a template name", *p);
        // Held apart first, so an unknown name leaves the field's earlier template in place.
        Template t = Templates::Get(p->get<std::string>());
        if (!t.valid()) errors_.push_back(std::string(n) + ": no template named " + p->dump());
        else v = t;
    }
}

void PropertyFieldSetter::Field(std::string_view n, std::vector<Vec2>& v) {
    if (auto* p = Find(n)) {
        // "x1,y1;x2,y2;..."
        if (!p->is_string()) return Fail(n, "points \"x1,y1;x2,y2\"", *p);
        // Points gather here and replace the field's list only at the end, so one bad pair in
        // "0,0;3,x" leaves the old list whole.
        std::vector<Vec2> points;
        std::stringstream ss(p->get<std::string>());
        std::string part;
        while (std::getline(ss, part, ';')) {
            float f[2];
            // Wrapping the part as a JSON string sends it down the comma-splitting branch of
            // ParseNumbers.
            if (!ParseNumbers(json(part), f, 2)) return Fail(n, "points \"x1,y1;x2,y2\"", *p);
            points.push_back({f[0], f[1]});
        }
        v = std::move(points);
    }
}

void PropertyFieldSetter::Field(std::string_view n, std::vector<std::string>& v) {
    if (auto* p = Find(n)) {
        if (!p->is_string()) return Fail(n, "texts separated by commas", *p);
        // The new list replaces the old one rather than adding to it. Parts are kept as written:
        // "a, b" gives "a" and " b", and "a,,b" keeps an empty text between.
        v.clear();
        std::stringstream ss(p->get<std::string>());
        std::string part;
        while (std::getline(ss, part, ',')) v.push_back(part);
    }
}

}  // namespace engine
