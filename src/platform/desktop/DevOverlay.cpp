/*
 * Shows a Dear ImGui window with timings and render counts on top of the game's frame. Init sets
 * up the context and its SDL and OpenGL backends, after which HandleEvent feeds it input and
 * Render builds and draws it anew each frame. Frame times go into a ring buffer even while the
 * window is hidden, so the graph already has history when it is opened.
 */
#include "platform/desktop/DevOverlay.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <numeric>

#include "platform/desktop/Window.h"
#include "platform/loop/Engine.h"
#include "platform/render/Renderer.h"

namespace kivo {

DevOverlay::DevOverlay() = default;

DevOverlay::~DevOverlay() {
    Shutdown();
}

bool DevOverlay::Init(Window& window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // With no file name, ImGui neither loads nor saves window positions.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6;
    ImGui::GetStyle().Alpha = 0.92f;
    if (!ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext())) {
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init(epoxy_is_desktop_gl() ? "#version 330" : "#version 300 es")) {
        // Each failure undoes the steps that had succeeded, and initialised_ stays false, so
        // Shutdown has nothing left to free.
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    initialised_ = true;
    return true;
}

// Tears down in the reverse order of Init. The flag makes a second call harmless, which matters
// because the destructor calls this too.
void DevOverlay::Shutdown() {
    if (initialised_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        initialised_ = false;
    }
}

bool DevOverlay::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
        // A held F1 sends repeats; they are taken but don't toggle, or the overlay would flicker.
        if (!e.key.repeat) {
            visible = !visible;
        }
        return true;
    }
    if (!initialised_ || !visible) {
        return false;
    }
    // ImGui sees the event even if the game gets it as well. The capture flags then say whether
    // the pointer or keyboard belongs to the overlay.
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void DevOverlay::Render(Engine& engine, const Renderer& renderer, double frameSeconds) {
    // next_ keeps counting and the remainder picks the slot: with 120 slots, frame 130 (from zero)
    // overwrites slot 10.
    frameMs_[next_++ % frameMs_.size()] = static_cast<float>(frameSeconds * 1000.0);
    if (!initialised_ || !visible) {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.8f);
    // Passing visible gives the window a close button that clears it, just as F1 does.
    if (ImGui::Begin("Developer", &visible, ImGuiWindowFlags_AlwaysAutoResize)) {
        // Until the ring is full, the unused slots must stay out of the average and the worst
        // time.
        const size_t n = std::min(next_, frameMs_.size());
        const float avg = n ? std::accumulate(frameMs_.begin(), frameMs_.begin() + n, 0.0f) /
                                  static_cast<float>(n)
                            : 0.0f;
        const float worst = n ? *std::max_element(frameMs_.begin(), frameMs_.begin() + n) : 0.0f;
        ImGui::Text("frame %.2f ms (%.0f fps), worst %.2f ms", avg, avg > 0 ? 1000.0f / avg : 0.0f,
                    worst);
        // The offset is the oldest slot once the ring is full, so the plot runs from old to new.
        ImGui::PlotLines("##frames", frameMs_.data(), static_cast<int>(frameMs_.size()),
                         static_cast<int>(next_ % frameMs_.size()), nullptr, 0.0f, 50.0f,
                         ImVec2(240, 40));
        ImGui::Text("physics %.3f ms", engine.lastPhysicsSeconds() * 1000.0);
        ImGui::Text("objects %zu", engine.scene().objectCount());
        const RenderStats& s = renderer.stats();
        ImGui::Text("draws %d  triangles %d", s.drawCalls, s.triangles);
        ImGui::Text("shadow casters %d  particles %d", s.shadowCasters, s.particles);
        ImGui::Text("name tags %d  debug lines %d", s.nameTags, s.debugLines);
        ImGui::TextDisabled("%s", renderer.deviceName().c_str());
        if (onGameRows) {
            ImGui::Separator();
            onGameRows();
        }
    }
    // ImGui requires End after Begin even when Begin returned false for a collapsed window.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

namespace dev {

void Text(const std::string& text) {
    ImGui::TextUnformatted(text.c_str());
}
bool Button(const std::string& label) {
    return ImGui::Button(label.c_str());
}
bool Checkbox(const std::string& label, bool* value) {
    return ImGui::Checkbox(label.c_str(), value);
}
bool InputInt(const std::string& label, int* value) {
    return ImGui::InputInt(label.c_str(), value);
}
void SameLine() {
    ImGui::SameLine();
}
void Separator() {
    ImGui::Separator();
}

}  // namespace dev
}  // namespace kivo
