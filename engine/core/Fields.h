// Named fields of behaviours and classes, visited in both directions: the
// snapshots write them out, the level loader sets them from a level file's
// properties. A class lists its fields once, in Fields(FieldVisitor&).
#pragma once

#include "engine/base.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class Component;
class Template;

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, int32_t& value) = 0;
    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;
    virtual void Field(std::string_view name, Vec2& value) = 0;
    virtual void Field(std::string_view name, Vec3& value) = 0;
    virtual void Field(std::string_view name, Color& value) = 0;
    // Object references are shown by object name; level files set them by name.
    virtual void Field(std::string_view name, Ref<Object>& value) = 0;
    virtual void Field(std::string_view name, std::vector<Ref<Object>>& value) = 0;
    // Templates are named; level files choose them by name.
    virtual void Field(std::string_view name, Template& value) = 0;
    virtual void Field(std::string_view name, std::vector<Vec2>& value) = 0;
    virtual void Field(std::string_view name, std::vector<std::string>& value) = 0;
    // Shown only (by the name of the component's object, or null): looked up
    // at run time, never set from a level file.
    virtual void Shown(std::string_view name, const Component* value) = 0;

    // Run-time state (what a behaviour found, counted or decided while it
    // runs): visited as a field with state() true, so snapshots and the
    // overlay show it while level files cannot set it and level makers are
    // not offered it.
    template <class T>
    void State(std::string_view name, T& value) {
        ++inState_;
        Field(name, value);
        --inState_;
    }
    bool state() const { return inState_ > 0; }

private:
    int inState_ = 0;
};

// Fields a visitor may ignore: the default implementation of every overload
// does nothing, so a visitor overrides only the kinds it handles.
class PartialFieldVisitor : public FieldVisitor {
public:
    void Field(std::string_view, float&) override {}
    void Field(std::string_view, int32_t&) override {}
    void Field(std::string_view, bool&) override {}
    void Field(std::string_view, std::string&) override {}
    void Field(std::string_view, Vec2&) override {}
    void Field(std::string_view, Vec3&) override {}
    void Field(std::string_view, Color&) override {}
    void Field(std::string_view, Ref<Object>&) override {}
    void Field(std::string_view, std::vector<Ref<Object>>&) override {}
    void Field(std::string_view, Template&) override {}
    void Field(std::string_view, std::vector<Vec2>&) override {}
    void Field(std::string_view, std::vector<std::string>&) override {}
    void Shown(std::string_view, const Component*) override {}
};

}  // namespace engine
