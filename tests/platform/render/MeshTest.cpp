/*
 * Checks generated meshes by measuring them: counts, unit normals, bounds and, through two
 * integrals over the triangles, closedness and winding. A table of shapes gives the expected
 * numbers, and the flat shapes have their facing checked apart. Further tests cover appending a
 * mirrored mesh, sharing meshes between equal descriptions and the world bounds of a MeshRenderer
 * under a scaled parent.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace kivo {
namespace {

// Serves the expected volumes below, which are worked out from radii and heights.
constexpr float kPi = 3.14159265f;

// Signed volume enclosed by the triangles: positive when they wind outwards.
float Volume(const Mesh& m) {
    double v = 0;
    // Stepping by three with t + 2 in range skips an incomplete last triple and gives 0 for an
    // empty mesh.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vector3& a = m.vertices[m.indices[t]].position;
        const Vector3& b = m.vertices[m.indices[t + 1]].position;
        const Vector3& c = m.vertices[m.indices[t + 2]].position;
        // Each triangle spans a tetrahedron with the origin, of signed volume a . (b x c) / 6. On
        // a closed mesh the parts outside the surface cancel out, so the sum doesn't depend on
        // where the origin is. Reversed winding flips the sign.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

// Adds up the edge cross products, each as long as twice its triangle's area and pointing along
// its winding normal. The sum is zero for a closed surface; for a flat one it points the way the
// surface faces.
Vector3 AreaNormalSum(const Mesh& m) {
    Vector3 sum{0};
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vector3& a = m.vertices[m.indices[t]].position;
        sum += glm::cross(m.vertices[m.indices[t + 1]].position - a,
                          m.vertices[m.indices[t + 2]].position - a);
    }
    return sum;
}

// One shape with its expected vertex count and ideal volume. A volume of 0 skips the closedness
// and volume checks.
struct ShapeCase {
    const char* name;
    MeshDesc desc;
    size_t vertices;
    float volume;  // 0: an open surface
};

// The sizes are full extents, so radii are halves of them. The capsule of size (1, 3, 1) has
// radius 0.5, which leaves a cylinder of length 2 between two half spheres: pi * 0.25 * 2 + 4/3 *
// pi / 8. The box has 24 vertices, four for each of its six faces. The rounded box lists the
// volume of the full box, 6, as an upper limit.
const ShapeCase kShapes[] = {
    {"box", {MeshShape::Box, {1, 2, 3}}, 24, 6},
    {"sphere", {MeshShape::Sphere, {2, 2, 2}}, 17 * 25, 4.0f / 3 * kPi},
    {"ellipsoid", {MeshShape::Sphere, {1, 2, 3}}, 17 * 25, 4.0f / 3 * kPi * 0.5f * 1 * 1.5f},
    {"capsule", {MeshShape::Capsule, {1, 3, 1}}, 18 * 25, kPi * 0.25f * 2 + 4.0f / 3 * kPi / 8},
    {"cylinder", {MeshShape::Cylinder, {2, 1.5f, 2}}, 2 * 25 + 2 * 26, kPi * 1.5f},
    {"cone", {MeshShape::Cone, {2, 3, 2}}, 25 + 24 + 26, kPi * 3 / 3},
    {"rounded box", {MeshShape::RoundedBox, {2, 1, 3}, 0.25f}, 6 * 100, 2 * 1 * 3},
    {"plane", {MeshShape::Plane, {4, 0, 2}}, 4, 0},
    {"quad", {MeshShape::Quad, {3, 1, 0}}, 4, 0},
};

TEST(MeshTest, ShapesHaveTheirCountsNormalsBoundsAndOutwardWinding) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        const Mesh m = meshes::Generate(c.desc);
        EXPECT_EQ(m.vertices.size(), c.vertices);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_FALSE(m.indices.empty());
        // Asserted before the volume helpers run, as they index the vertices without checking.
        for (uint32_t i : m.indices) {
            ASSERT_LT(i, m.vertices.size());
        }
        for (const Vertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        // Shapes are centred on their origin, so the bounds reach half the size each way; a plane
        // of size (4, 0, 2) spans -2 to 2 in x and has no height.
        Vector3 expected = c.desc.size * 0.5f;
        EXPECT_NEAR(m.bounds.max().x, expected.x, 1e-4f);
        EXPECT_NEAR(m.bounds.max().y, expected.y, 1e-4f);
        EXPECT_NEAR(m.bounds.max().z, expected.z, 1e-4f);
        EXPECT_NEAR(m.bounds.min().x, -expected.x, 1e-4f);
        EXPECT_NEAR(m.bounds.min().y, -expected.y, 1e-4f);
        EXPECT_NEAR(m.bounds.min().z, -expected.z, 1e-4f);
        if (c.volume > 0) {
            // Closed: the area-weighted normals cancel out; outward: positive volume.
            EXPECT_NEAR(glm::length(AreaNormalSum(m)), 0.0f, 1e-3f);
            EXPECT_GT(Volume(m), 0);
            if (c.desc.shape != MeshShape::RoundedBox) {
                // Flat facets only approximate a curved surface, hence the 3 % of room around the
                // ideal volume.
                EXPECT_NEAR(Volume(m), c.volume, c.volume * 0.03f);
            } else {
                // Less than the box, more than the box minus its rounded-off rims.
                EXPECT_LT(Volume(m), c.volume);
                // For the 2 by 1 by 3 box this asks for a volume between 5.4 and 6.
                EXPECT_GT(Volume(m), c.volume * 0.9f);
            }
        }
    }
}

TEST(MeshTest, FlatShapesFaceTheirNormal) {
    struct Case {
        MeshShape shape;
        Vector3 normal;
    };
    // A plane faces up and a quad faces -z, towards a viewer who looks along +z. The normal comes
    // from the winding here, not from the vertex normals.
    for (const Case& c : {Case{MeshShape::Plane, {0, 1, 0}}, Case{MeshShape::Quad, {0, 0, -1}}}) {
        const Mesh m = meshes::Generate({c.shape, {2, 2, 2}});
        const Vector3 n = glm::normalize(AreaNormalSum(m));
        EXPECT_NEAR(glm::dot(n, c.normal), 1.0f, 1e-5f);
    }
}

TEST(MeshTest, AppendingAMirroredCopyKeepsItOutward) {
    // The scale is applied before the translation: the cone of radius 0.5 is mirrored in x,
    // doubled in height and then moved to x = 3, so it ends at 3.5. Mirroring reverses the
    // winding; unless Append turned it back, the cone's volume of about 0.52 would be subtracted
    // from the box's 1 instead of added.
    Mesh m = meshes::Box({1, 1, 1});
    m.Append(meshes::Cone(0.5f, 1, 12),
             glm::scale(glm::translate(Matrix4(1), Vector3(3, 0, 0)), Vector3(-1, 2, 1)));
    EXPECT_GT(Volume(m), 1.0f);
    EXPECT_NEAR(Volume(m), 1.0f + kPi * 0.25f * 2 / 3, 0.05f);
    EXPECT_NEAR(m.bounds.max().x, 3.5f, 1e-4f);
    EXPECT_NEAR(m.bounds.max().y, 1.0f, 1e-4f);
}

TEST(MeshTest, SharedMeshesAreGeneratedOncePerDescription) {
    auto a = meshes::Shared({MeshShape::Capsule, {1, 2, 1}});
    auto b = meshes::Shared({MeshShape::Capsule, {1, 2, 1}});
    auto c = meshes::Shared({MeshShape::Capsule, {1, 2.5f, 1}});
    // Equal descriptions must give the very same mesh object, while a height of 2.5 instead of 2
    // gives another one with its own id.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_NE(a->id(), c->id());
    // Kept for the run: no room beyond the shape's own lists.
    EXPECT_EQ(a->vertices.capacity(), a->vertices.size());
    EXPECT_EQ(a->indices.capacity(), a->indices.size());
}

TEST(MeshRendererTest, BoundsFollowTheTransform) {
    Engine engine;
    GameObject& parent = engine.scene().CreateGameObject("Parent");
    parent.transform().SetLocalScale({2, 2, 2});
    parent.transform().SetPosition({10, 0, 0});
    GameObject& child = engine.scene().CreateGameObject("Child", &parent.transform());
    child.transform().SetLocalPosition({0, 1, 0});
    child.transform().SetLocalEulerAngles({0, 90, 0});
    MeshRenderer& r = child.AddComponent<MeshRenderer>(MeshDesc{MeshShape::Box, {2, 1, 1}},
                                                       Material::Lit(Color::Red()));
    // The parent's scale and position put the child at (10, 2, 0). The box of 2 by 1 by 1 doubles
    // to 4 by 2 by 2, and the quarter turn swaps x and z, which makes 2 by 2 by 4.
    const Bounds b = r.bounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4f);
    EXPECT_NEAR(b.center.y, 2, 1e-4f);
    EXPECT_NEAR(b.size().x, 2, 1e-4f);
    EXPECT_NEAR(b.size().y, 2, 1e-4f);
    EXPECT_NEAR(b.size().z, 4, 1e-4f);
    // Without a mesh: a point at the object.
    const Bounds none = child.AddComponent<MeshRenderer>().bounds();
    EXPECT_EQ(none.size(), Vector3(0, 0, 0));
    EXPECT_NEAR(glm::length(none.center - Vector3(10, 2, 0)), 0, 1e-4f);
}

}  // namespace
}  // namespace kivo
