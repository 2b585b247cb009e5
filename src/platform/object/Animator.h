#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"

namespace kivo {

// An animation controller: named states, bool parameters and transitions
// between states on parameter values. The first state added is the entry
// state, entered on the first update. While enabled, each Update takes at most
// one transition: the first one, in the order added, that leaves the current
// state (or any state, when added without a source) and whose parameter holds
// its value. Entering a state calls that state's enter callbacks.
class Animator : public Component {
  public:
    // The identifier of a parameter or state name.
    static int StringToHash(std::string_view name);

    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value) {
        bool& held = parameters_[id];
        settled_ = settled_ && held == value;
        held = value;
    }
    // False for a parameter never set.
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;

    // Authoring.
    void AddState(const std::string& name);
    // An empty `from` means any state.
    void AddTransition(const std::string& from, const std::string& to, const std::string& parameter,
                       bool value);

    // Enters the state at once (again, if it is the current one).
    void Play(std::string_view stateName);
    const std::string& currentState() const { return current_; }
    // Seconds of game time since the current state was entered.
    float stateTime() const;
    bool HasState(std::string_view name) const;

    using StateCallback = std::function<void()>;
    // Called every time `state` is entered.
    void OnStateEnter(const std::string& state, StateCallback callback);

    void Update() override;

  private:
    struct Transition {
        std::string from, to;
        int parameter;
        bool value;
    };
    void Enter(const std::string& state);

    std::map<int, bool> parameters_;
    std::vector<std::string> states_;
    std::vector<Transition> transitions_;
    std::multimap<std::string, StateCallback, std::less<>> callbacks_;
    std::string current_;
    double enteredAt_ = 0;
    // An update found no transition to take, and nothing it reads (the state,
    // the parameters, the transitions) has changed since.
    bool settled_ = false;
};

}  // namespace kivo
