#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace kivo {

namespace {

std::vector<Light*>& Enabled() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

Light* Light::main() {
    Engine* engine = Engine::current();
    for (Light* l : Enabled()) {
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
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), this) == list.end()) {
        list.push_back(this);
    }
}

void Light::OnDisable() {
    std::erase(Enabled(), this);
}

Light::~Light() {
    std::erase(Enabled(), this);
}

}  // namespace kivo
