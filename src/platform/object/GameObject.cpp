/*
 * Keeps an object's active state and component list in step with its scene. One flag is the
 * object's own switch, the other also needs its ancestors to be active; when the second one flips,
 * Scene::Activate or Deactivate refreshes the subtree and runs the hooks.
 */
#include "platform/object/GameObject.h"

#include "platform/object/Scene.h"

namespace kivo {

namespace {

// Room an object's component list starts with: most carry a few.
constexpr size_t kFirstComponents = 4;

}  // namespace

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() {
    liveness_->alive = false;
}

void GameObject::SetLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : transform_.children()) {
        c->gameObject().SetLayerRecursively(layer);
    }
}

GameObject& GameObject::CreateChild(std::string childName) {
    return scene_->CreateGameObject(std::move(childName), &transform_);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component& c = *component;
    if (components_.empty()) {
        components_.reserve(kFirstComponents);
    }
    components_.push_back(std::move(component));
    // Registering can run Awake at once, so the component already has its owner and its place in
    // the list; c stays valid even if Awake adds components and the list moves.
    scene_->Register(c);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) {
        return;
    }
    activeSelf_ = value;
    bool parentActive =
        !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy_;
    // Under a hidden parent the object stays hidden either way; the new flag counts once the
    // parent is shown.
    if (!parentActive) {
        return;
    }
    if (value) {
        scene_->Activate(*this);
    } else {
        scene_->Deactivate(*this);
    }
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (Transform* c : transform_.children()) {
        c->gameObject().RefreshActiveInHierarchy(activeInHierarchy_);
    }
}

void GameObject::OnParentChanged() {
    bool parentActive =
        !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy_;
    bool now = parentActive && activeSelf_;
    // Moving between parents of equal visibility calls no hooks.
    if (now == activeInHierarchy_) {
        return;
    }
    if (now) {
        scene_->Activate(*this);
    } else {
        scene_->Deactivate(*this);
    }
}

}  // namespace kivo
