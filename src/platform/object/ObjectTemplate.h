#pragma once

#include <functional>
#include <string>

namespace kivo {

class GameObject;

// A named recipe for a hierarchy of scene objects with their components and
// tuning values. Scene::Instantiate makes a copy: it creates the root object
// (named after the template), lets `build` fill it, then wakes the copy.
// A template's identity is its address.
struct ObjectTemplate {
    std::string name;
    std::function<void(GameObject& root)> build;
};

}  // namespace kivo
