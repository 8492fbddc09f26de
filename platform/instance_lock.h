#pragma once
// One copy of the game at a time for each user: the lock file "NAME.lock" in
// $XDG_RUNTIME_DIR/korvex (the cache folder, $XDG_CACHE_HOME or ~/.cache,
// without it), held with flock for the life of the process, so that the
// system lets go of it however the process ends. The holder listens on the
// socket "NAME.sock" beside it; a second copy, finding the lock taken,
// connects there, which asks the first copy to bring its window to the front.
//
// Ownership: the caller owns the lock; it is released when the object goes.
// Made and destroyed on the main thread; the raise callback runs on the
// lock's own listening thread.
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace korvex::platform {

class InstanceLock {
public:
    enum class State {
        held,         // this process is the only copy
        otherCopy,    // another copy holds it (and was asked to come forward)
        unavailable,  // no folder or file for the lock: this copy runs unguarded
    };

    explicit InstanceLock(std::string_view name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }

    // From now on every knock of a second copy calls `raise` on the lock's
    // own thread; knocks that came earlier are answered at once. Only
    // while the lock is held.
    void onRaiseRequest(std::function<void()> raise);

private:
    void listen();

    State state_ = State::unavailable;
    int lockFd_ = -1;
    int listenFd_ = -1;
    int stopFd_ = -1;  // written to end the listening thread
    std::string socketPath_;
    std::function<void()> raise_;
    std::thread listener_;
};

}  // namespace korvex::platform
