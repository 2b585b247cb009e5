#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace kivo::testing {

// Moves its object's body at `velocity` with MovePosition every physics step.
struct SteadyMove : Component {
    Vector3 velocity{0, 0, 0};
    void FixedUpdate() override {
        Rigidbody* body = GetComponent<Rigidbody>();
        body->MovePosition(body->position() + velocity * Time::fixedDeltaTime());
    }
};

// Records the contact hooks its object receives, as "enter:Other",
// "exit:Other" and "hit:Other".
struct ContactLog : Component {
    std::vector<std::string> events;
    std::vector<Collision> hits;

    void OnTriggerEnter(Collider& other) override {
        events.push_back("enter:" + other.gameObject().name);
    }
    void OnTriggerExit(Collider& other) override {
        events.push_back("exit:" + other.gameObject().name);
    }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("hit:" + c.gameObject->name);
        hits.push_back(c);
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
};

// A small headless scene with helpers for the usual physics objects.
class PhysicsScene : public ::testing::Test {
  protected:
    Engine engine;
    Scene& scene = engine.scene();
    PhysicsWorld& world = scene.GetSystem<PhysicsWorld>();

    static constexpr int kObstacleLayer = 10;
    static constexpr int kTableLayer = 11;

    // A static box; a table is a wide flat box whose top is at y = 0.
    BoxCollider& Box(const std::string& name, const Vector3& center, const Vector3& size,
                     int layer = 0, bool trigger = false) {
        GameObject& o = scene.CreateGameObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(center);
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }
    BoxCollider& Table(const std::string& name = "Table") {
        return Box(name, Vector3(0, -0.5f, 0), Vector3(40, 1, 400), kTableLayer);
    }
    // A runner-like body: a capsule of radius 0.5 and height 2 around its origin.
    Rigidbody& Capsule(const std::string& name, const Vector3& position, float mass = 1) {
        GameObject& o = scene.CreateGameObject(name);
        o.transform().SetPosition(position);
        auto& body = o.AddComponent<Rigidbody>();
        body.SetMass(mass);
        o.AddComponent<CapsuleCollider>();
        return body;
    }
    void RunSeconds(float seconds) { engine.RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

}  // namespace kivo::testing
