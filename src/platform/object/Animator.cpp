/*
 * Runs a small state machine over named states. Parameters are kept under the hash of their name,
 * so authoring by name and setting by id meet on one integer. Update follows transitions and Play
 * jumps straight to a state; both go through Enter, which stamps the time and calls the state's
 * callbacks. A settled flag lets idle updates skip the transition scan, so a change to anything
 * the scan reads has to clear it.
 */
#include "platform/object/Animator.h"

#include <algorithm>
#include <stdexcept>

#include "platform/time/Time.h"

namespace kivo {

int Animator::StringToHash(std::string_view name) {
    // FNV-1a, 32 bits.
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

bool Animator::GetBool(int id) const {
    auto it = parameters_.find(id);
    return it != parameters_.end() && it->second;
}

void Animator::AddState(const std::string& name) {
    if (!HasState(name)) {
        states_.push_back(name);
        settled_ = false;
    }
}

void Animator::AddTransition(const std::string& from, const std::string& to,
                             const std::string& parameter, bool value) {
    if ((!from.empty() && !HasState(from)) || !HasState(to)) {
        throw std::invalid_argument("Animator '" + name() + "': transition " + from + " -> " + to +
                                    " names an unknown state");
    }
    transitions_.push_back({from, to, StringToHash(parameter), value});
    settled_ = false;
}

bool Animator::HasState(std::string_view name) const {
    return std::find(states_.begin(), states_.end(), name) != states_.end();
}

void Animator::Play(std::string_view stateName) {
    if (!HasState(stateName)) {
        throw std::invalid_argument("Animator '" + name() + "' has no state '" +
                                    std::string(stateName) + "'");
    }
    Enter(std::string(stateName));
}

void Animator::OnStateEnter(const std::string& state, StateCallback callback) {
    callbacks_.emplace(state, std::move(callback));
}

float Animator::stateTime() const {
    return static_cast<float>(Time::timeAsDouble() - enteredAt_);
}

void Animator::Enter(const std::string& state) {
    current_ = state;
    enteredAt_ = Time::timeAsDouble();
    settled_ = false;
    // Copy: a callback may add callbacks or play another state.
    std::vector<StateCallback> calls;
    auto [begin, end] = callbacks_.equal_range(state);
    for (auto it = begin; it != end; ++it) {
        calls.push_back(it->second);
    }
    for (auto& call : calls) {
        call();
    }
}

void Animator::Update() {
    if (current_.empty()) {
        if (!states_.empty()) {
            Enter(states_.front());
        }
        // The entry state takes up this whole update; its transitions are first tried on the next
        // one.
        return;
    }
    if (settled_) {
        return;
    }
    for (const Transition& t : transitions_) {
        // A transition to the current state is passed over, so an any-state one whose parameter
        // stays true doesn't enter its state again on each update.
        if ((t.from.empty() || t.from == current_) && t.to != current_ &&
            GetBool(t.parameter) == t.value) {
            // The loop has to end here: a callback run by Enter may add transitions and move the
            // vector it walks.
            Enter(t.to);
            return;
        }
    }
    settled_ = true;
}

}  // namespace kivo
