/*
 * Turns pointer positions into events on interface objects, and navigation and submit input into
 * button focus and presses. ProcessInput hands touches to the Pointer methods, the mouse to Hover,
 * and keys to Navigate and Submit. A raycast finds the graphic hit, FindHandlerObject climbs to
 * the nearest object handling the event, and Execute calls its handlers. A pressed pointer is kept
 * in pointers_ from PointerDown until Release, so moves and releases of an unknown id do nothing;
 * hovering is tracked apart in hovers_.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"

namespace kivo::ui {

namespace {

// One list shared by every event system of the process, in the order they were enabled. Being a
// local static, it is built on first use.
std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

template <typename I>
std::vector<I*> HandlersOn(GameObject& object) {
    std::vector<I*> out;
    for (const auto& c : object.components()) {
        if (c->isActiveAndEnabled()) {
            if (auto* h = dynamic_cast<I*>(c.get())) {
                out.push_back(h);
            }
        }
    }
    return out;
}

// The nearest object, from `start` upwards, with a component handling I.
template <typename I>
GameObject* FindHandlerObject(GameObject* start) {
    // The search includes `start` itself, and a null `start` gives null, so callers can pass a
    // missed raycast straight in. A hit on a label inside a button climbs to the button this way.
    for (GameObject* o = start; o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        if (!HandlersOn<I>(*o).empty()) {
            return o;
        }
    }
    return nullptr;
}

// Calls every handler of I on `target`; an exception from one is logged with
// the object's name and the others still run.
template <typename I, typename F>
void Execute(GameObject* target, const char* hook, F&& call) {
    if (!target) {
        return;
    }
    for (I* h : HandlersOn<I>(*target)) {
        auto* c = dynamic_cast<Component*>(h);
        // The handler list was made before the first call, and an earlier handler may have
        // disabled a later component, so the state is asked again before each call.
        if (!c || !c->isActiveAndEnabled()) {
            continue;
        }
        target->scene().Guard(*c, hook, [&] { call(*h); });
    }
}

}  // namespace

EventSystem* EventSystem::current() {
    auto& systems = Systems();
    // Empty references go first, because the loop below dereferences each entry without a check.
    std::erase_if(systems, [](const Ref<EventSystem>& r) { return !r; });
    for (auto it = systems.rbegin(); it != systems.rend(); ++it) {
        if ((*it)->isActiveAndEnabled()) {
            return it->get();
        }
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& systems = Systems();
    // Dropping the old entry before appending moves this system to the back of the list, which is
    // where current() starts looking.
    std::erase_if(systems, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    systems.emplace_back(this);
}

void EventSystem::OnDisable() {
    // The ids are copied because PointerCancel erases from pointers_, which would invalidate the
    // iterator of a loop over the map itself.
    std::vector<int> ids;
    for (const auto& [id, p] : pointers_) {
        ids.push_back(id);
    }
    for (int id : ids) {
        PointerCancel(id);
    }
    // Objects still hovered get their OnPointerExit here; clearing the map alone would leave them
    // entered.
    for (auto& [id, h] : hovers_) {
        UpdateHover(h, nullptr);
    }
    hovers_.clear();
    std::erase_if(Systems(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
}

Graphic* EventSystem::RaycastGraphic(Vector2 screenPoint) const {
    std::vector<Graphic*> graphics = GraphicsInDrawOrder(scene());
    // Going backwards tests the graphic drawn last first. One that is no raycast target, lies in a
    // group that lets pointers through, or is clipped away at this point is passed over, and the
    // search goes on behind it.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget || !GroupBlocksRaycasts(g->gameObject())) {
            continue;
        }
        if (auto clip = ClipRectFor(g->gameObject()); clip && !clip->Contains(screenPoint)) {
            continue;
        }
        if (g->Raycast(screenPoint)) {
            return g;
        }
    }
    return nullptr;
}

GameObject* EventSystem::Raycast(Vector2 screenPoint) const {
    Graphic* g = RaycastGraphic(screenPoint);
    return g ? &g->gameObject() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // A live touch is looked up first, then a pointer recorded by PointerDown, then the mouse for
    // id -1. An id found in none of them counts as over nothing.
    for (const Touch& t : Input::touches()) {
        if (t.fingerId == pointerId) {
            return Raycast(t.position) != nullptr;
        }
    }
    if (auto it = pointers_.find(pointerId); it != pointers_.end()) {
        return Raycast(it->second.data.position) != nullptr;
    }
    if (pointerId == -1 && Input::mousePresent()) {
        return Raycast(Input::mousePosition()) != nullptr;
    }
    return false;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selected_.get() == object) {
        return;
    }
    GameObject* old = selected_.get();
    // Stored before the handlers run, so one that reads currentSelectedGameObject sees the new
    // object. The old object hears OnDeselect before the new one hears OnSelect; passing null only
    // deselects.
    selected_ = object;
    Execute<IDeselectHandler>(old, "OnDeselect", [](IDeselectHandler& h) { h.OnDeselect(); });
    Execute<ISelectHandler>(object, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::UpdateHover(Pointer& p, GameObject* hit) {
    GameObject* target = FindHandlerObject<IPointerEnterHandler>(hit);
    GameObject* old = p.hovered.get();
    // Handler objects are compared, not the graphics hit, so moving between two children of one
    // handler sends no exit or enter.
    if (target == old) {
        return;
    }
    p.hovered = target;
    const PointerEventData data = p.data;
    Execute<IPointerExitHandler>(old, "OnPointerExit",
                                 [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    Execute<IPointerEnterHandler>(target, "OnPointerEnter",
                                  [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::PointerDown(int pointerId, Vector2 position) {
    // A second down with the same id first cancels the earlier press, so its object gets
    // OnPointerUp but no click.
    if (pointers_.count(pointerId)) {
        PointerCancel(pointerId);
    }
    Pointer p;
    p.data.pointerId = pointerId;
    p.data.position = position;
    p.data.pressPosition = position;
    GameObject* hit = Raycast(position);
    p.data.pointerPressRaycast = hit;
    UpdateHover(p, hit);
    SetSelectedGameObject(FindHandlerObject<ISelectHandler>(hit));
    GameObject* down = FindHandlerObject<IPointerDownHandler>(hit);
    const PointerEventData data = p.data;
    Execute<IPointerDownHandler>(down, "OnPointerDown",
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    p.click = FindHandlerObject<IPointerClickHandler>(hit);
    // When nothing handles the down event, the click object stands in as the pressed one.
    // PointerMove compares it with the drag object, and Release sends it OnPointerUp.
    p.press = down ? Ref<GameObject>(down) : p.click;
    p.drag = FindHandlerObject<IDragHandler>(hit);
    // Stored last, so isPointerDown is still false for this id while the OnPointerDown handlers
    // run.
    pointers_[pointerId] = std::move(p);
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) {
        return;
    }
    Pointer& p = it->second;
    p.data.delta = position - p.data.position;
    p.data.position = position;
    UpdateHover(p, Raycast(position));
    // The distance is taken from the press position, not from the last move. With a threshold of
    // 10, a press at (100, 100) moved to (106, 108) is exactly 10 away and starts the drag, with a
    // first delta of (6, 8).
    if (p.drag && !p.data.dragging &&
        glm::length(position - p.data.pressPosition) >= dragThreshold) {
        p.data.dragging = true;
        // The first drag step carries the whole movement since the press.
        p.data.delta = position - p.data.pressPosition;
        const PointerEventData data = p.data;
        Execute<IBeginDragHandler>(p.drag.get(), "OnBeginDrag",
                                   [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // Another object takes the drag, so the pressed one gets its OnPointerUp now. Clearing
        // press and click keeps Release from sending a second up or a click. When both are the
        // same object they stay set, and a release over it still clicks.
        if (p.press.get() != p.drag.get()) {
            Execute<IPointerUpHandler>(p.press.get(), "OnPointerUp",
                                       [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            p.press.reset();
            p.click.reset();
        }
    }
    // Also runs in the call that began the drag, so OnBeginDrag is followed at once by a first
    // OnDrag.
    if (p.data.dragging) {
        const PointerEventData data = p.data;
        Execute<IDragHandler>(p.drag.get(), "OnDrag", [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::Release(int pointerId, Vector2 position, bool click) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) {
        return;
    }
    // The pointer leaves the map before any handler runs, so a handler that presses or cancels the
    // same id cannot meet this old record. The order is up, click, end of drag, then exit.
    Pointer p = std::move(it->second);
    pointers_.erase(it);
    p.data.delta = position - p.data.position;
    p.data.position = position;
    const PointerEventData data = p.data;
    Execute<IPointerUpHandler>(p.press.get(), "OnPointerUp",
                               [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The raycast is repeated at the release point and must lead to the same click object. The
    // finger may therefore slide within a button, but not off it.
    if (click && p.click &&
        FindHandlerObject<IPointerClickHandler>(Raycast(position)) == p.click.get()) {
        Execute<IPointerClickHandler>(p.click.get(), "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (p.data.dragging) {
        Execute<IEndDragHandler>(p.drag.get(), "OnEndDrag",
                                 [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    UpdateHover(p, nullptr);
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
    Release(pointerId, position, true);
}

void EventSystem::PointerCancel(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it != pointers_.end()) {
        // A cancel carries no position of its own, so the last known one is used; false suppresses
        // the click while up, end of drag and exit are still sent.
        Release(pointerId, it->second.data.position, false);
    }
}

void EventSystem::Hover(int pointerId, Vector2 position) {
    // Creates the record on first use. It stays until OnDisable, so the next call can tell which
    // object was left.
    Pointer& h = hovers_[pointerId];
    h.data.pointerId = pointerId;
    h.data.delta = position - h.data.position;
    h.data.position = position;
    UpdateHover(h, Raycast(position));
}

void EventSystem::Tap(Vector2 position, int pointerId) {
    PointerDown(pointerId, position);
    PointerUp(pointerId, position);
}

void EventSystem::Update() {
    if (processInput) {
        ProcessInput();
    }
}

std::vector<Button*> EventSystem::NavigableButtons() const {
    // A button the player can press that a tap on its middle would click:
    // shown, interactable and not covered by a popup or another screen.
    struct Placed {
        Button* button;
        Vector2 centre;
    };
    std::vector<Placed> placed;
    for (Button* b : scene().FindObjectsOfType<Button>()) {
        if (!Pressable(*b)) {
            continue;
        }
        const Vector2 centre = RectOf(*b).screenRect().center();
        // Climbing from the graphic hit lets a label over the middle count as its button, while a
        // button covered there by something else is left out.
        if (FindHandlerObject<IPointerClickHandler>(Raycast(centre)) == &b->gameObject()) {
            placed.push_back({b, centre});
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        // Screen y grows upwards, so the larger y comes first. Rounding puts centres at 299.8 and
        // 300.2 in one row, where x then decides.
        const float ay = std::round(a.centre.y), by = std::round(b.centre.y);
        return ay != by ? ay > by : a.centre.x < b.centre.x;
    });
    std::vector<Button*> buttons;
    for (const Placed& p : placed) {
        buttons.push_back(p.button);
    }
    return buttons;
}

Button* EventSystem::focusedButton() const {
    Button* b = focused_.get();
    // A focused button that cannot be pressed is reported as null but stays in focused_, so it
    // counts again once it is pressable.
    return b && Pressable(*b) ? b : nullptr;
}

void EventSystem::SetFocusedButton(Button* button) {
    if (focused_.get() == button) {
        return;
    }
    if (Button* old = focused_.get()) {
        old->SetFocused(false);
    }
    focused_ = button;
    if (button) {
        button->SetFocused(true);
    }
}

namespace {

// The default button among `buttons` drawn last (on top), or null.
Button* DefaultOf(Scene& scene, const std::vector<Button*>& buttons) {
    Button* found = nullptr;
    for (Graphic* g : GraphicsInDrawOrder(scene)) {
        for (Button* b : buttons) {
            if (b->isDefault && b->targetGraphic.get() == g) {
                // Graphics come back to front, so a later match replaces an earlier one and the
                // topmost default remains.
                found = b;
            }
        }
    }
    // Reached when no default button has its targetGraphic among the drawn graphics; the last
    // default in the order of `buttons` is taken.
    if (!found) {
        for (Button* b : buttons) {
            found = b->isDefault ? b : found;
        }
    }
    return found;
}

}  // namespace

Button* EventSystem::Navigate(int step) {
    const std::vector<Button*> buttons = NavigableButtons();
    if (buttons.empty()) {
        SetFocusedButton(nullptr);
        return nullptr;
    }
    Button* from = focusedButton();
    auto at = std::find(buttons.begin(), buttons.end(), from);
    Button* next = nullptr;
    // Also the case for a focused button missing from the list, for example one whose middle is
    // covered.
    if (at == buttons.end()) {
        // Nothing focused yet: the default button first, else the first or last.
        next = DefaultOf(scene(), buttons);
        if (!next) {
            next = step < 0 ? buttons.back() : buttons.front();
        }
    } else {
        const long count = static_cast<long>(buttons.size());
        // Only the sign of step counts, and the ends wrap. Adding count keeps the left side of %
        // from going negative: with 3 buttons, up from index 0 is (0 - 1 + 3) % 3 = 2, and down
        // from index 2 is 6 % 3 = 0.
        const long i = ((at - buttons.begin()) + (step < 0 ? -1 : 1) + count) % count;
        next = buttons[static_cast<size_t>(i)];
    }
    SetFocusedButton(next);
    return next;
}

Button* EventSystem::Submit() {
    const std::vector<Button*> buttons = NavigableButtons();
    Button* target = focusedButton();
    // A focused button must also be in the navigable list; if it is covered, the default button is
    // pressed instead. The focus itself does not move.
    if (!target || std::find(buttons.begin(), buttons.end(), target) == buttons.end()) {
        target = DefaultOf(scene(), buttons);
    }
    if (!target) {
        return nullptr;
    }
    // Handlers run by Press may destroy the button, so the result is read back through a Ref
    // instead of the raw pointer.
    Ref<Button> pressed = target;
    target->Press();
    return pressed.get();
}

void EventSystem::ProcessInput() {
    std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                PointerDown(t.fingerId, t.position);
                // Marks the pointer as backed by a finger. Pointers sent by direct calls stay
                // unmarked, so the check for lost fingers below leaves them alone.
                if (auto it = pointers_.find(t.fingerId); it != pointers_.end()) {
                    it->second.fromInput = true;
                }
                break;
            case TouchPhase::Moved:
                PointerMove(t.fingerId, t.position);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                PointerUp(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                PointerCancel(t.fingerId);
                break;
        }
    }
    // Pointers whose finger is gone without an end (missed while disabled).
    std::vector<int> lost;
    for (const auto& [id, p] : pointers_) {
        if (!p.fromInput) {
            continue;
        }
        bool found = false;
        for (const Touch& t : touches) {
            found = found || t.fingerId == id;
        }
        if (!found) {
            lost.push_back(id);
        }
    }
    // Cancelled in a second loop, since PointerCancel erases from the map walked above.
    for (int id : lost) {
        PointerCancel(id);
    }
    if (Input::mousePresent()) {
        Hover(-1, Input::mousePosition());
    }
    // The keyboard and pads: move the focus, press (not while a text field
    // takes the keys).
    if (selected_) {
        return;
    }
    // Navigation comes before submit, so when both arrive in one frame the press goes to the newly
    // focused button.
    if (const int step = Input::navigation(); step != 0) {
        Navigate(step);
    }
    if (Input::GetSubmitDown()) {
        Submit();
    }
}

bool Tap(Vector2 screenPosition, int pointerId) {
    EventSystem* es = EventSystem::current();
    if (!es) {
        return false;
    }
    // The result of true means only that an event system took the tap, not that it hit anything.
    es->Tap(screenPosition, pointerId);
    return true;
}

}  // namespace kivo::ui
