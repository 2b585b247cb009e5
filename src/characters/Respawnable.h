#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class Character;
class Collider;
class Rigidbody;

// Respawnable's tuning values; a scene reads them from its tuning file's "Respawnable" section.
struct RespawnableSettings {
    // Half-width of the lateral range of a respawn.
    float tableWidth = 15;

    template <typename Fields>
    void Describe(Fields& field) {
        field("tableWidth", tableWidth);
    }
};

// Remembers where a racer can be put back on the course (its start and the
// newest checkpoints it passed) and puts it there.
class Respawnable final : public Component {
  public:
    struct RespawnData {
        // Where the racer was when it entered the checkpoint (or its start).
        Vector3 position{0, 0, 0};
        // How far ahead of `position`, along the course, to respawn.
        float safeDistance = 0;
        // The checkpoint's volume; none for the start entry.
        Ref<Collider> collider;
    };

    RespawnableSettings settings;

    bool RespawnEnabled() const { return respawnEnabled_; }
    void SetRespawnEnabled(bool value) { respawnEnabled_ = value; }

    // At the start position raised by 3 units, or at the remembered entry.
    void Respawn(bool shouldSpawnOnStartPosition);
    // Moves the racer to `position` and lets it restore itself.
    void Respawn(const Vector3& position);
    // Moves the racer to `position`, upright and at rest, with gravity on.
    void UpdateOnPosition(const Vector3& position);

    // Oldest first.
    const std::vector<RespawnData>& safeRespawnPositions() const { return safeRespawnPositions_; }

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

  private:
    static constexpr size_t kMaxEntries = 3;

    void OnContinueGame(bool value);
    const RespawnData& ChooseRespawnEntry() const;
    RespawnData StartEntry() const { return {startPosition_, 0, nullptr}; }

    Ref<Character> character_;
    Ref<Rigidbody> rb_;
    bool isBot_ = false;
    Vector3 startPosition_{0, 0, 0};
    std::vector<RespawnData> safeRespawnPositions_;
    bool respawnEnabled_ = false;
};

}  // namespace kivo
