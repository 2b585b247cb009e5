#pragma once

#include "platform/object/Scene.h"
#include "platform/ui/DrawList.h"

namespace kivo::ui {

// What the interface draws on a frame of width × height pixels: the
// immediate-mode pass, then every active canvas in sort order, each graphic
// in hierarchy order (tinted by its state and canvas groups, clipped by the
// masks above it). Layout uses Input's screen size; the result is scaled to
// width × height when they differ. Needs no graphics context.
DrawList BuildDrawList(Scene& scene, int width, int height);

// Draws the interface with OpenGL 3.3 core over what is in the current
// framebuffer (the renderer calls it after its 3D pass, with its context
// current). Textures are uploaded on first use and when they change. The GL
// state it changes (blending, depth test, culling, scissor, program, vertex
// array, texture binding, viewport) is restored afterwards.
void PaintCanvases(Scene& scene, int width, int height);
// Draws a prepared list the same way.
void PaintDrawList(const DrawList& list, int width, int height);

// Frees the painter's GL objects; call with the context current before it is
// destroyed. The next PaintCanvases creates them again.
void ReleasePainterResources();

}  // namespace kivo::ui
