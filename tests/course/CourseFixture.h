#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "course/CourseCatalogue.h"
#include "course/LevelGenerator.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"

namespace kivo::testing {

// A block file: a table as long as the block, and a bot spawner when asked.
inline std::string BlockJson(float difficulty, float length, bool spawner = false,
                             const std::string& extraBlockFields = "") {
    std::string spawnerPiece =
        spawner ? R"(, {"type": "botSpawner", "spawnPoints": [[-2, 0, 0], [2, 0, 0]]})" : "";
    return fmt::format(
        R"({{"block": {{"difficulty": {}{}}},
             "template": {{"size": [20, 4, {}],
                          "pieces": [{{"type": "table", "position": [0, -0.5, 0],
                                       "size": [20, 1, {}]}}{}]}}}})",
        difficulty, extraBlockFields, length, length, spawnerPiece);
}

// Hard blocks hard_a..hard_d and hard_neg (difficulty -1), safe blocks
// safe_a..safe_d (b and c with bot spawners), connection blocks link and
// link2, start zones start_a (with a spawner) and start_b, finish zones
// finish_a and finish_b.
inline CourseCatalogue::Files FixtureBlocks() {
    return {
        {"blocks/hard_a.json", BlockJson(1, 40)},
        {"blocks/hard_b.json", BlockJson(2, 40)},
        {"blocks/hard_c.json", BlockJson(1, 44)},
        {"blocks/hard_d.json", BlockJson(3, 48)},
        {"blocks/hard_neg.json", BlockJson(-1, 40)},
        {"blocks/safe_a.json", BlockJson(0, 30)},
        {"blocks/safe_b.json", BlockJson(0, 30, true)},
        {"blocks/safe_c.json", BlockJson(0, 32, true)},
        {"blocks/safe_d.json", BlockJson(0, 34)},
        {"blocks/link.json", BlockJson(0, 10)},
        {"blocks/link2.json", BlockJson(0, 12)},
        {"blocks/start_a.json", BlockJson(0, 30, true)},
        {"blocks/start_b.json", BlockJson(0, 20)},
        {"blocks/finish_a.json", BlockJson(0, 30)},
        {"blocks/finish_b.json", BlockJson(0, 26)},
    };
}

inline std::string IdList(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) {
        out += (out.empty() ? "\"" : ", \"") + id + "\"";
    }
    return "[" + out + "]";
}

// catalogue.json with groups of the given blocks (levels 1 to 100).
inline std::string CatalogueJson(const std::vector<std::vector<std::string>>& groups,
                                 const std::vector<std::string>& connections = {},
                                 float chance = 0) {
    std::string list;
    for (const auto& g : groups) {
        list += fmt::format(R"({}{{"unlockLevel": 1, "lockLevel": 100, "blocks": {}}})",
                            list.empty() ? "" : ", ", IdList(g));
    }
    return fmt::format(
        R"({{"blockGroups": [{}], "connectionGroup": {{"blocks": {}}},
             "chanceToCreateConnectionBlock": {}}})",
        list, IdList(connections), chance);
}

// generator.json with the start and finish zones and `extra` members.
inline std::string GeneratorJson(const std::vector<std::string>& starts = {"start_a", "start_b"},
                                 const std::vector<std::string>& finishes = {"finish_a",
                                                                             "finish_b"},
                                 const std::string& extra = "") {
    return fmt::format(
        R"({{"safeStartZonesGroup": {{"blocks": {}}}, "safeFinishZonesGroup": {{"blocks": {}}}{}}})",
        IdList(starts), IdList(finishes), extra.empty() ? "" : ", " + extra);
}

inline CourseCatalogue::Files FixtureFiles(const std::string& catalogue,
                                           const std::string& generator = GeneratorJson()) {
    CourseCatalogue::Files files = FixtureBlocks();
    files["catalogue.json"] = catalogue;
    files["generator.json"] = generator;
    return files;
}

// A scene with one level generator on a fixture catalogue.
class GeneratorFixture : public ::testing::Test {
  protected:
    LevelGenerator& Make(const CourseCatalogue::Files& files,
                         const std::function<void(LevelGenerator&)>& tune = {},
                         const Vector3& position = {0, 0, 0}) {
        catalogue = CourseCatalogue::Parse(files);
        Scene::ConstructionScope scope(scene);
        GameObject& object = scene.CreateGameObject("LevelGenerator");
        object.transform().SetPosition(position);
        generator = &object.AddComponent<LevelGenerator>();
        generator->UseCatalogue(catalogue);
        if (tune) {
            tune(*generator);
        }
        return *generator;
    }

    // Block ids of the last sequence, in course order.
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const Block& b : generator->lastSequence()) {
            ids.push_back(b.blockTemplate->name);
        }
        return ids;
    }
    // "H" for a hard block, "S" for a safe one.
    std::string Kinds() const {
        std::string kinds;
        for (const Block& b : generator->lastSequence()) {
            kinds += b.IsHard() ? 'H' : 'S';
        }
        return kinds;
    }
    const BlockObject& BlockById(const std::string& id) const { return *catalogue->FindBlock(id); }
    // Ends the frame: requested destroys take effect.
    void EndFrame() { scene.ProcessDestroys(); }

    Engine engine;
    Scene& scene = engine.scene();
    std::shared_ptr<const CourseCatalogue> catalogue;
    LevelGenerator* generator = nullptr;
};

}  // namespace kivo::testing
