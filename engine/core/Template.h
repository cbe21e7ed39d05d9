// Templates: named recipes that build an object tree. Copying a template
// builds a fresh tree at a point and rotation, optionally under a parent.
// Level files and behaviours' fields name templates; the game registers them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class Scene;

class Template {
public:
    // Builds the tree's root (and children) in `scene` at the origin. The
    // engine positions it and wakes its components afterwards.
    using Builder = std::function<Object&(Scene& scene)>;

    Template() = default;
    Template(std::string name, Builder builder);
    const std::string& name() const { return name_; }
    bool valid() const { return static_cast<bool>(builder_); }
    explicit operator bool() const { return valid(); }
    Object& Build(Scene& scene) const { return (*builder_)(scene); }

private:
    std::string name_;
    std::shared_ptr<Builder> builder_;
};

// All templates of the game by name.
class Templates {
public:
    static void Register(const std::string& name, Template::Builder builder);
    static Template Get(const std::string& name);  // invalid when unknown
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();  // in alphabetical order (the level designers' catalogue)
};

}  // namespace engine
