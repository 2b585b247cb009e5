/*
 * Turns the scene's name tags into screen rectangles that keep clear of one another. A first pass
 * projects each tag's anchor, drops those out of range or off the picture and sizes the rest.
 * These are sorted by priority and placed one at a time, each tested against those already placed,
 * so an earlier tag is never moved for a later one. The result is then sorted again by depth for
 * painting.
 */
#include "platform/render/NameTagLayout.h"

#include <algorithm>

#include "platform/object/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/NameTag.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

namespace kivo {

namespace {

// The comparisons are strict, so rectangles exactly `gap` apart count as clear. The placing loop
// needs this, as it moves a pill to exactly that distance above its blocker.
bool Overlap(const ui::Rect& a, const ui::Rect& b, float gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

// A tag moves up past the ones in its way at most this many times.
constexpr int kMaxSteps = 4;

}  // namespace

std::vector<NameTagPlacement> LayOutNameTags(Scene& scene, const Camera& cam, int width, int height,
                                             const ui::Font& font) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Camera pixels are scaled to picture pixels: a camera 1920 wide and a picture 960 wide give
    // sx = 0.5.
    const float sx = w / static_cast<float>(std::max(cam.pixelWidth(), 1));
    const float sy = h / static_cast<float>(std::max(cam.pixelHeight(), 1));
    std::vector<NameTagPlacement> wanted;
    for (NameTag* tag : scene.FindObjectsOfType<NameTag>()) {
        if (!tag->isActiveAndEnabled() || tag->text.empty()) {
            continue;
        }
        const Vector3 p = cam.WorldToScreenPoint(tag->anchor());
        if (p.z < cam.nearClipPlane || p.z > tag->maxDistance) {
            continue;
        }
        // Slightly smaller with distance, never below 75 % of the full size.
        const float scale = std::clamp(14.0f / std::max(p.z, 1.0f), 0.75f, 1.0f);
        // At depth 16 the scale is 14 / 16 = 0.875, so a height of 0.022 on a picture 1000 pixels
        // high gives 19.25 pixel text.
        const float size = tag->height * h * scale;
        const float pillWidth = font.MeasureWidth(tag->text, size) + size;
        const float pillHeight = size * 1.44f;
        const Vector2 anchor{p.x * sx, p.y * sy};
        if (anchor.x < -pillWidth * 0.5f || anchor.x > w + pillWidth * 0.5f || anchor.y > h ||
            anchor.y < -pillHeight) {
            continue;  // its runner is off the picture
        }
        NameTagPlacement placed;
        placed.tag = tag;
        placed.textSize = size;
        placed.depth = p.z;
        const float arrowSize = tag->arrow ? size * 0.8f : 0;
        placed.arrow = {anchor.x - arrowSize * 0.5f, anchor.y, arrowSize, arrowSize};
        // The pill starts at 85 % of the arrow's height, so the two overlap a little and leave no
        // gap between them.
        placed.pill = {anchor.x - pillWidth * 0.5f, anchor.y + arrowSize * 0.85f, pillWidth,
                       pillHeight};
        wanted.push_back(placed);
    }
    std::stable_sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) {
        return a.tag->order != b.tag->order ? a.tag->order > b.tag->order : a.depth < b.depth;
    });

    std::vector<ui::Rect> keepOut;
    for (NameTagKeepOut* k : scene.FindObjectsOfType<NameTagKeepOut>()) {
        if (!k->isActiveAndEnabled()) {
            continue;
        }
        const ui::ScreenPlacement at = ui::RectOf(*k).Placement({w, h});
        if (at.onCanvas) {
            keepOut.push_back(at.rect);
        }
    }

    std::vector<NameTagPlacement> placed;
    const float margin = h * 0.01f;
    for (NameTagPlacement t : wanted) {
        const float gap = t.textSize * 0.3f;
        ui::Rect pill = t.pill;
        // The inner max keeps the upper limit from falling below the lower one when the pill is
        // wider than the picture, which std::clamp does not allow.
        pill.x = std::clamp(pill.x, margin, std::max(margin, w - margin - pill.width));
        pill.y = std::clamp(pill.y, margin, std::max(margin, h - margin - pill.height));
        bool free = false;
        for (int step = 0; step <= kMaxSteps && !free; ++step) {
            const auto blocker = std::find_if(placed.begin(), placed.end(), [&](const auto& o) {
                return Overlap(pill, o.pill, gap) ||
                       (o.arrow.width > 0 && Overlap(pill, o.arrow, 0));
            });
            if (blocker == placed.end()) {
                // Pills only move up, so the top edge is the one to check again; the half pixel
                // absorbs rounding from the clamp above.
                free = pill.y + pill.height <= h - margin + 0.5f;
                break;
            }
            // The new spot may meet another pill, so it is tested in the next round; a tag still
            // blocked on the fifth test is dropped.
            pill.y = blocker->pill.y + blocker->pill.height + gap;
        }
        if (!free || std::any_of(keepOut.begin(), keepOut.end(),
                                 [&](const ui::Rect& k) { return Overlap(pill, k, gap); })) {
            continue;
        }
        // Its arrow still points at the runner, unless another pill or a
        // kept-out element covers it.
        if (t.arrow.width > 0 &&
            (std::any_of(placed.begin(), placed.end(),
                         [&](const auto& o) { return Overlap(t.arrow, o.pill, 0); }) ||
             std::any_of(keepOut.begin(), keepOut.end(),
                         [&](const ui::Rect& k) { return Overlap(t.arrow, k, 0); }))) {
            t.arrow = {};
        }
        t.pill = pill;
        placed.push_back(t);
    }
    std::sort(placed.begin(), placed.end(),
              [](const auto& a, const auto& b) { return a.depth > b.depth; });
    return placed;
}

}  // namespace kivo
