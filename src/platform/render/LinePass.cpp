/*
 * Draws the frame's debug lines in a single call. Init builds the program and the vertex layout
 * and must succeed before Draw, which copies the lines into a reused list, uploads it and blends
 * it over the picture.
 */
#include "platform/render/LinePass.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/physics/DebugDraw.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderStats.h"

namespace kivo {

LinePass::~LinePass() {
    // A pass that never reached Init makes no GL call here, so it needs no context.
    if (!created_) {
        return;
    }
    glDeleteProgram(program_);
    buffer_.Destroy();
}

bool LinePass::Init(std::string* error) {
    created_ = true;
    program_ = gl::BuildProgram("line", shaders::kLineVertex, shaders::kLineFragment, error);
    if (!program_) {
        return false;
    }
    buffer_.Create();
    glBindVertexArray(buffer_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.vbo);
    gl::Attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
    gl::Attribute(1, 4, sizeof(Vertex), offsetof(Vertex, color));
    glBindVertexArray(0);
    return true;
}

void LinePass::Draw(const FrameView& frame, RenderStats& stats) {
    const std::vector<DebugLine>& debugLines = Debug::lines();
    stats.debugLines = static_cast<int>(debugLines.size());
    if (debugLines.empty()) {
        return;
    }
    // Clearing keeps the list's capacity, so frames with similar line counts need no new
    // allocation. Three lines become six vertices, as GL_LINES takes them in pairs.
    vertices_.clear();
    for (const DebugLine& l : debugLines) {
        vertices_.push_back({l.start, l.color});
        vertices_.push_back({l.end, l.color});
    }
    buffer_.Upload(vertices_);
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(frame.viewProj));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size()));
    ++stats.drawCalls;
    glDisable(GL_BLEND);
}

}  // namespace kivo
