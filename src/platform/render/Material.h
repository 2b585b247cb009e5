#pragma once

#include "platform/ui/Color.h"

namespace kivo {

// How a mesh is shaded: a base colour lit by the sun and the sky, with a soft
// highlight, a rim of sky light around the silhouette and a gentle darkening
// towards the bottom of the mesh. Colours are sRGB; alpha below 1 draws the
// mesh blended, after the opaque ones.
struct Material {
    // A liquid's surface moves on its own: water with running ripples of
    // light, lava with bright cracks flowing through a dark crust.
    enum class Surface { Solid, Water, Lava };

    Color color = Color::White();
    Color emission = Color::Black();  // added light, unaffected by shadow
    bool unlit = false;               // plain colour (plus emission), no lighting
    float rim = 0.35f;                // strength of the rim light
    float gloss = 0.25f;              // strength of the soft highlight
    float gradient = 0.18f;           // how much darker the mesh's lowest point is (0-1)
    Surface surface = Surface::Solid;

    static Material Lit(const Color& c) {
        Material m;
        m.color = c;
        return m;
    }
    static Material Unlit(const Color& c) {
        Material m;
        m.color = c;
        m.unlit = true;
        return m;
    }
    // Glows in its own colour: lit as usual plus `strength` of the colour as emission.
    static Material Emissive(const Color& c, float strength = 0.6f) {
        Material m;
        m.color = c;
        m.emission = Color(c.r * strength, c.g * strength, c.b * strength, 1);
        return m;
    }
};

}  // namespace kivo
