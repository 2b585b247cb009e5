#pragma once

#include <cstdint>
#include <functional>

namespace kivo {

// What the system says about the application's life, for the platform's
// services: going to the background and coming back (a phone's app events, a
// desktop window minimised and restored) and running short of memory. The
// engine tells the scene's components first (OnApplicationPause), then these
// listeners; services register what they keep or free there (the audio
// mixer, the preferences store, the analytics log, caches). Frame thread only.
class Application {
  public:
    using ListenerId = uint64_t;

    // `listener` hears each change into the background (true) and back (false).
    static ListenerId AddPauseListener(std::function<void(bool paused)> listener);
    // `listener` frees what can be made again when memory runs short.
    static ListenerId AddLowMemoryListener(std::function<void()> listener);
    static void RemoveListener(ListenerId id);

    // Whether the application is in the background.
    static bool isPaused();

  private:
    friend class Engine;
    static void SendPause(bool paused);
    static void SendLowMemory();
};

}  // namespace kivo
