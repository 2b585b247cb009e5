/*
 * Builds and reshapes triangle meshes and caches the procedural ones. The shape functions collect
 * vertices in a Builder, which settles the winding, and Build hands them to a Mesh that takes a
 * fresh id and computes its bounds. Generate turns a description into such a shape; Shared keeps
 * the result, so equal descriptions get the same const mesh until DropUnused finds that nobody
 * else holds it. Code that edits vertices directly must call RecalculateBounds afterwards, as
 * Scale and Append do.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include "platform/loop/Application.h"

namespace kivo {

namespace {

constexpr float kPi = 3.14159265358979f;

std::atomic<uint64_t> gNextMeshId{1};

// Builds index lists whose winding follows the vertex normals, dropping
// triangles of zero area (the poles of a sphere).
struct Builder {
    std::vector<Vertex> v;
    std::vector<uint32_t> i;

    uint32_t Add(const Vector3& p, const Vector3& n) {
        v.push_back({p, n});
        return static_cast<uint32_t>(v.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // The cross product's length is twice the area, so this drops triangles smaller than about
        // 5e-8: legs of 0.001 give 1e-12 and stay, legs of 0.0001 give 1e-16 and go. Their
        // vertices remain in the list.
        if (glm::dot(face, face) < 1e-14f) {
            return;
        }
        // A face pointing against the sum of its corner normals is turned by swapping two corners,
        // so shape code may list corners in either direction.
        if (glm::dot(face, v[a].normal + v[b].normal + v[c].normal) < 0) {
            std::swap(b, c);
        }
        i.insert(i.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Joins two rows of `count` vertices starting at `top` and `bottom`.
    void Strip(uint32_t top, uint32_t bottom, int count) {
        // A row of `count` vertices makes count - 1 quads, so a closed ring needs its first point
        // repeated at the end.
        for (int k = 0; k + 1 < count; ++k) {
            Quad(top + k, top + k + 1, bottom + k + 1, bottom + k);
        }
    }
    Mesh Build() { return Mesh(std::move(v), std::move(i)); }
};

Vector3 Ring(float angle) {
    return {std::cos(angle), 0, std::sin(angle)};
}

}  // namespace

Mesh::Mesh() : id_(gNextMeshId++) {}

Mesh::Mesh(std::vector<Vertex> verts, std::vector<uint32_t> idx)
    : vertices(std::move(verts)), indices(std::move(idx)), id_(gNextMeshId++) {
    RecalculateBounds();
}

void Mesh::RecalculateBounds() {
    bounds = Bounds();
    if (vertices.empty()) {
        return;
    }
    Vector3 lo = vertices[0].position;
    Vector3 hi = lo;
    for (const Vertex& vert : vertices) {
        lo = glm::min(lo, vert.position);
        hi = glm::max(hi, vert.position);
    }
    bounds.SetMinMax(lo, hi);
}

// Each column of m shows where a box axis goes; the absolute columns, weighted by the half sizes,
// add up to the new half size. Extents (1, 2, 3) turned a quarter about y give (3, 2, 1). The w
// row is ignored, so m must be affine.
Bounds TransformBounds(const Bounds& box, const Matrix4& m) {
    Vector3 reach{0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) {
        reach += glm::abs(Vector3(m[axis])) * box.extents[axis];
    }
    return Bounds(Vector3(m * Vector4(box.center, 1.0f)), reach * 2.0f);
}

void Mesh::Scale(const Vector3& f) {
    for (Vertex& vert : vertices) {
        vert.position *= f;
        // Normals take the inverse factors to stay perpendicular to the surface: (0.6, 0.8, 0)
        // under a scale of (2, 1, 1) becomes (0.3, 0.8, 0) before it is normalised. A zero factor
        // leaves its component undivided, and a zero-length result keeps the old normal.
        Vector3 n = vert.normal;
        for (int a = 0; a < 3; ++a) {
            if (f[a] != 0) {
                n[a] /= f[a];
            }
        }
        float len = glm::length(n);
        vert.normal = len > 0 ? n / len : vert.normal;
    }
    RecalculateBounds();
}

void Mesh::Append(const Mesh& other, const Matrix4& m) {
    // Both are taken before anything is added: the other mesh's index 0 must point at the first
    // appended vertex, and only triangles from firstIndex on may be flipped below.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    const size_t firstIndex = indices.size();
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (const Vertex& vert : other.vertices) {
        vertices.push_back({Vector3(m * Vector4(vert.position, 1.0f)),
                            glm::normalize(normalMatrix * vert.normal)});
    }
    for (uint32_t index : other.indices) {
        indices.push_back(base + index);
    }
    // The determinant is negative when an odd number of axes is mirrored; a scale of (-1, -1, 1)
    // gives +1 and needs no swap.
    if (glm::determinant(glm::mat3(m)) < 0) {
        // A mirroring move turns the winding inside out.
        for (size_t t = firstIndex; t + 2 < indices.size(); t += 3) {
            std::swap(indices[t + 1], indices[t + 2]);
        }
    }
    RecalculateBounds();
}

void Mesh::ShrinkToFit() {
    vertices.shrink_to_fit();
    indices.shrink_to_fit();
}

namespace meshes {

// Each face gets four vertices of its own, 24 in all, because a shared corner could not hold three
// different normals. The corner tests walk around the outline, the order Quad needs.
Mesh Box(const Vector3& size) {
    Builder b;
    const Vector3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 n{0, 0, 0};
            n[axis] = sign;
            const int u = (axis + 1) % 3;
            const int w = (axis + 2) % 3;
            uint32_t first = 0;
            for (int corner = 0; corner < 4; ++corner) {
                Vector3 p{0, 0, 0};
                p[axis] = sign * h[axis];
                p[u] = (corner == 1 || corner == 2) ? h[u] : -h[u];
                p[w] = (corner >= 2) ? h[w] : -h[w];
                uint32_t id = b.Add(p, n);
                if (corner == 0) {
                    first = id;
                }
            }
            b.Quad(first, first + 1, first + 2, first + 3);
        }
    }
    return b.Build();
}

// Rows run from the top pole to the bottom one: 24 segments and 16 rings give 17 rows of 25
// vertices, the last closing the ring. A pole's whole row falls on one point, so Builder drops one
// triangle of each quad there.
Mesh Sphere(const Vector3& size, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n = Ring(phi) * std::sin(theta) + Vector3(0, std::cos(theta), 0);
            b.Add(n * 0.5f, n);
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        b.Strip(static_cast<uint32_t>(r * row), static_cast<uint32_t>((r + 1) * row), row);
    }
    Mesh m = b.Build();
    m.Scale(size);
    return m;
}

Mesh Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Half the length of the straight side. Height 2 and radius 0.5 give 0.5; a height under twice
    // the radius gives 0, which leaves a sphere of the full radius, taller than asked.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    Builder b;
    const int row = segments + 1;
    int rows = 0;
    for (int hemi = 0; hemi < 2; ++hemi) {
        for (int r = 0; r <= capRings; ++r) {
            const float theta =
                kPi * 0.5f * (static_cast<float>(r) / static_cast<float>(capRings) + hemi);
            const float offset = hemi == 0 ? half : -half;
            for (int s = 0; s <= segments; ++s) {
                const float phi = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
                Vector3 n = Ring(phi) * std::sin(theta) + Vector3(0, std::cos(theta), 0);
                b.Add(n * radius + Vector3(0, offset, 0), n);
            }
            ++rows;
        }
    }
    // The equator row exists twice, once at each offset, so the strip between the two hemispheres
    // forms the straight side.
    for (int r = 0; r + 1 < rows; ++r) {
        b.Strip(static_cast<uint32_t>(r * row), static_cast<uint32_t>((r + 1) * row), row);
    }
    return b.Build();
}

namespace {

// A flat disc at height y facing `up` (+1) or down (-1).
void Cap(Builder& b, float radius, float y, float up, int segments) {
    // The cap has rim vertices of its own, apart from the side's, so the edge between them stays
    // sharp.
    const Vector3 n{0, up, 0};
    const uint32_t center = b.Add({0, y, 0}, n);
    for (int s = 0; s <= segments; ++s) {
        b.Add(Ring(2 * kPi * static_cast<float>(s) / static_cast<float>(segments)) * radius +
                  Vector3(0, y, 0),
              n);
    }
    for (int s = 0; s < segments; ++s) {
        b.Triangle(center, center + 1 + s, center + 2 + s);
    }
}

}  // namespace

Mesh Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    const float h = height * 0.5f;
    for (float y : {h, -h}) {
        for (int s = 0; s <= segments; ++s) {
            Vector3 n = Ring(2 * kPi * static_cast<float>(s) / static_cast<float>(segments));
            b.Add(n * radius + Vector3(0, y, 0), n);
        }
    }
    b.Strip(0, static_cast<uint32_t>(segments + 1), segments + 1);
    Cap(b, radius, h, 1, segments);
    Cap(b, radius, -h, -1, segments);
    return b.Build();
}

Mesh Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    const float h = height * 0.5f;
    // Side normals lean up by the slope; the apex gets one vertex per segment
    // so each side face keeps its own normal there.
    for (int s = 0; s <= segments; ++s) {
        const Vector3 dir = Ring(2 * kPi * static_cast<float>(s) / static_cast<float>(segments));
        // Radius 3 and height 4 give the normal (0.8, 0.6), at right angles to the side's rise of
        // (-3, 4).
        b.Add(dir * radius + Vector3(0, -h, 0),
              glm::normalize(dir * height + Vector3(0, radius, 0)));
    }
    for (int s = 0; s < segments; ++s) {
        const Vector3 dir =
            Ring(2 * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments));
        b.Add({0, h, 0}, glm::normalize(dir * height + Vector3(0, radius, 0)));
    }
    const uint32_t apex = static_cast<uint32_t>(segments + 1);
    for (int s = 0; s < segments; ++s) {
        b.Triangle(s, s + 1, apex + s);
    }
    Cap(b, radius, -h, -1, segments);
    return b.Build();
}

Mesh RoundedBox(const Vector3& size, float radius, int cornerSegments) {
    const Vector3 h = size * 0.5f;
    // Opposite rims may meet but not overlap: size (1, 2, 0.4) cuts a radius of 0.3 down to 0.2. A
    // radius near zero gives a plain box.
    radius = std::min({radius, h.x, h.y, h.z});
    if (radius <= 1e-5f) {
        return Box(size);
    }
    cornerSegments = std::max(cornerSegments, 1);
    const Vector3 inner = h - Vector3(radius);
    // Coordinates along one face axis: the flat middle and the rounded rims,
    // spaced so the rim's normals turn in equal angles.
    auto coords = [&](int axis) {
        // With inner 0.5, radius 0.5 and two segments the upper rim lies at about 0.707 and 1. The
        // tangent of 45 degrees is 1, so the outermost point lands on the edge of the box.
        std::vector<float> c;
        for (int j = cornerSegments; j >= 1; --j) {
            c.push_back(-inner[axis] - radius * std::tan(kPi * 0.25f * static_cast<float>(j) /
                                                         static_cast<float>(cornerSegments)));
        }
        c.push_back(-inner[axis]);
        c.push_back(inner[axis]);
        for (int j = 1; j <= cornerSegments; ++j) {
            c.push_back(inner[axis] + radius * std::tan(kPi * 0.25f * static_cast<float>(j) /
                                                        static_cast<float>(cornerSegments)));
        }
        return c;
    };
    Builder b;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int w = (axis + 2) % 3;
        const std::vector<float> cu = coords(u);
        const std::vector<float> cw = coords(w);
        for (float sign : {-1.0f, 1.0f}) {
            const uint32_t first = static_cast<uint32_t>(b.v.size());
            for (float fw : cw) {
                for (float fu : cu) {
                    Vector3 p{0, 0, 0};
                    p[axis] = sign * h[axis];
                    p[u] = fu;
                    p[w] = fw;
                    // Each grid point of the flat face is pulled onto the rounded surface, one
                    // radius out from the nearest point of the inner box. With half size 1 and
                    // inner 0.5, corner (1, 1, 1) moves to about 0.79 on each axis, while points
                    // over the flat middle stay put.
                    const Vector3 core = glm::clamp(p, -inner, inner);
                    const Vector3 n = glm::normalize(p - core);
                    b.Add(core + n * radius, n);
                }
            }
            const int row = static_cast<int>(cu.size());
            for (size_t r = 0; r + 1 < cw.size(); ++r) {
                b.Strip(first + static_cast<uint32_t>(r * row),
                        first + static_cast<uint32_t>((r + 1) * row), row);
            }
        }
    }
    return b.Build();
}

Mesh Plane(const Vector2& size) {
    Builder b;
    const Vector2 h = size * 0.5f;
    const Vector3 n{0, 1, 0};
    // The Add calls may run in any order; each returns the index of its own vertex, so Quad still
    // gets the outline.
    b.Quad(b.Add({-h.x, 0, -h.y}, n), b.Add({h.x, 0, -h.y}, n), b.Add({h.x, 0, h.y}, n),
           b.Add({-h.x, 0, h.y}, n));
    return b.Build();
}

Mesh Quad(const Vector2& size) {
    Builder b;
    const Vector2 h = size * 0.5f;
    const Vector3 n{0, 0, -1};
    b.Quad(b.Add({-h.x, -h.y, 0}, n), b.Add({h.x, -h.y, 0}, n), b.Add({h.x, h.y, 0}, n),
           b.Add({-h.x, h.y, 0}, n));
    return b.Build();
}

Mesh Generate(const MeshDesc& d) {
    auto seg = [&](int fallback) { return d.segments > 0 ? d.segments : fallback; };
    // Round shapes take their radius from x and stretch to the z size.
    auto stretchZ = [&](Mesh m) {
        // Size (2, 1, 3) is built round with radius 1, then stretched by 1.5 in z. A zero x is
        // left alone, as it cannot be divided by.
        if (d.size.x > 0 && d.size.z != d.size.x) {
            m.Scale({1, 1, d.size.z / d.size.x});
        }
        return m;
    };
    switch (d.shape) {
        case MeshShape::Box:
            return Box(d.size);
        case MeshShape::Sphere:
            return Sphere(d.size, seg(24), std::max(seg(24) * 2 / 3, 2));
        case MeshShape::Capsule:
            return stretchZ(Capsule(d.size.x * 0.5f, d.size.y, seg(24), std::max(seg(24) / 3, 1)));
        case MeshShape::Cylinder:
            return stretchZ(Cylinder(d.size.x * 0.5f, d.size.y, seg(24)));
        case MeshShape::Cone:
            return stretchZ(Cone(d.size.x * 0.5f, d.size.y, seg(24)));
        case MeshShape::RoundedBox:
            return RoundedBox(d.size, d.radius, seg(4));
        case MeshShape::Plane:
            return Plane({d.size.x, d.size.z});
        case MeshShape::Quad:
            return Quad({d.size.x, d.size.y});
    }
    return Box(d.size);
}

namespace {

using SharedKey = std::tuple<int, float, float, float, float, int>;

// The key's bits mixed (every course piece looks its shape up here).
struct SharedKeyHash {
    size_t operator()(const SharedKey& k) const {
        uint64_t h = 0xcbf29ce484222325ull;
        auto mix = [&h](uint32_t v) {
            h ^= v;
            h *= 0x100000001b3ull;
        };
        mix(static_cast<uint32_t>(std::get<0>(k)));
        // Adding 0.0f turns -0 into +0. The two compare equal in the key, so they must hash alike
        // or a lookup could miss.
        mix(std::bit_cast<uint32_t>(std::get<1>(k) + 0.0f));  // -0 as 0
        mix(std::bit_cast<uint32_t>(std::get<2>(k) + 0.0f));
        mix(std::bit_cast<uint32_t>(std::get<3>(k) + 0.0f));
        mix(std::bit_cast<uint32_t>(std::get<4>(k) + 0.0f));
        mix(static_cast<uint32_t>(std::get<5>(k)));
        return static_cast<size_t>(h ^ (h >> 29));
    }
};
using SharedCache = std::unordered_map<SharedKey, std::shared_ptr<const Mesh>, SharedKeyHash>;

// Both statics are set up on the first call, so the listener is registered just once.
SharedCache& SharedMeshes() {
    static SharedCache cache;
    // Short of memory, the shapes nothing draws any more go.
    static const Application::ListenerId trim = Application::AddLowMemoryListener(DropUnused);
    (void)trim;
    return cache;
}

}  // namespace

size_t DropUnused() {
    auto& cache = SharedMeshes();
    const size_t before = cache.size();
    std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
    return before - cache.size();
}

std::shared_ptr<const Mesh> Shared(const MeshDesc& d) {
    using Key = SharedKey;
    auto& cache = SharedMeshes();
    // The radius counts only for a rounded box, so spheres that differ just in radius share one
    // mesh. Segments are compared as given: 0 and 24 make two entries even when the shapes match.
    Key key{static_cast<int>(d.shape),
            d.size.x,
            d.size.y,
            d.size.z,
            d.shape == MeshShape::RoundedBox ? d.radius : 0.0f,
            d.segments};
    auto it = cache.find(key);
    if (it == cache.end()) {
        Mesh mesh = Generate(d);
        mesh.ShrinkToFit();
        it = cache.emplace(key, std::make_shared<const Mesh>(std::move(mesh))).first;
    }
    return it->second;
}

}  // namespace meshes
}  // namespace kivo
