// The two directions of a class's named fields (see Fields.h): written out
// as JSON for snapshots, and set from level-file properties.
#pragma once

#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace engine {

class Component;
class Scene;

// Writes every field into a JSON object.
class JsonFieldWriter : public FieldVisitor {
public:
    nlohmann::json out = nlohmann::json::object();
    void Field(std::string_view name, float& v) override;
    void Field(std::string_view name, int32_t& v) override;
    void Field(std::string_view name, bool& v) override;
    void Field(std::string_view name, std::string& v) override;
    void Field(std::string_view name, Vec2& v) override;
    void Field(std::string_view name, Vec3& v) override;
    void Field(std::string_view name, Color& v) override;
    void Field(std::string_view name, Ref<Object>& v) override;
    void Field(std::string_view name, std::vector<Ref<Object>>& v) override;
    void Field(std::string_view name, Template& v) override;
    void Field(std::string_view name, std::vector<Vec2>& v) override;
    void Field(std::string_view name, std::vector<std::string>& v) override;
    void Shown(std::string_view name, const Component* v) override;
};

nlohmann::json FieldsToJson(Component& c);

// The largest magnitude a number field takes from properties. No tuning
// comes near it (speeds, forces, times, distances), and it sits far enough
// inside a float that products of a few such values stay finite in the
// physics, whose assertions stop the game on an infinity or a NaN.
constexpr double kLargestFieldNumber = 1e6;

// Sets fields from properties {name: value}. Values are JSON: numbers
// (each within kLargestFieldNumber of 0, whole ones for integer fields;
// bigger ones are refused),
// bools, texts; vectors as [x, y] or "x,y"; colours as "#RRGGBB[AA]" or
// [r, g, b, a]; object references as object names (looked up in `scene`
// when given); templates by registered name. Every property used is
// remembered, so the caller can refuse the ones no field took.
class PropertyFieldSetter : public FieldVisitor {
public:
    PropertyFieldSetter(const nlohmann::json& properties, Scene* scene = nullptr) : props_(properties), scene_(scene) {}
    // It reads the properties while it visits: they must outlive it.
    PropertyFieldSetter(nlohmann::json&&, Scene* = nullptr) = delete;
    void Field(std::string_view name, float& v) override;
    void Field(std::string_view name, int32_t& v) override;
    void Field(std::string_view name, bool& v) override;
    void Field(std::string_view name, std::string& v) override;
    void Field(std::string_view name, Vec2& v) override;
    void Field(std::string_view name, Vec3& v) override;
    void Field(std::string_view name, Color& v) override;
    void Field(std::string_view name, Ref<Object>& v) override;
    void Field(std::string_view name, std::vector<Ref<Object>>& v) override;
    void Field(std::string_view name, Template& v) override;
    void Field(std::string_view name, std::vector<Vec2>& v) override;
    void Field(std::string_view name, std::vector<std::string>& v) override;
    void Shown(std::string_view, const Component*) override {}

    const std::set<std::string>& used() const { return used_; }
    // Faults met so far ("runSpeed: expected a number, got \"fast\"").
    const std::vector<std::string>& errors() const { return errors_; }

private:
    const nlohmann::json* Find(std::string_view name);
    void Fail(std::string_view name, const char* expected, const nlohmann::json& got);
    const nlohmann::json& props_;
    Scene* scene_;
    std::set<std::string> used_;
    std::vector<std::string> errors_;
};

// Parses "#RRGGBB" / "#RRGGBBAA" / "#AARRGGBB" is not accepted; false when malformed.
bool ParseColor(const std::string& text, Color& out);

}  // namespace engine
