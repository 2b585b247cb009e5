/*
 * Keeps one process-wide list of the enabled lights and picks from it the light of the running
 * scene. OnEnable adds a light once; OnDisable and the destructor remove it, so a destroyed light
 * leaves no pointer behind.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace kivo {

namespace {

std::vector<Light*>& EnabledLights() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

Light* Light::main() {
    Engine* engine = Engine::current();
    for (Light* l : EnabledLights()) {
        // Without a current engine the scene is not checked.
        if (!engine || &l->scene() == &engine->scene()) {
            return l;
        }
    }
    return nullptr;
}

Vector3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    auto& list = EnabledLights();
    if (std::find(list.begin(), list.end(), this) == list.end()) {
        list.push_back(this);
    }
}

void Light::OnDisable() {
    std::erase(EnabledLights(), this);
}

Light::~Light() {
    std::erase(EnabledLights(), this);
}

}  // namespace kivo
