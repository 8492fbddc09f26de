/*
 * Decides by a non-blocking flock whether this process is the first copy, and lets later copies
 * reach it through a Unix socket. The constructor settles the state: the holder binds the socket,
 * a later copy connects to it once and keeps nothing open. Knocks queue on the socket until
 * onRaiseRequest starts the thread that accepts them. The destructor stops that thread before
 * closing what it uses, and gives up the lock last.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace korvex::platform {
namespace fs = std::filesystem;
namespace {

// Unset, empty and relative values all come back as an empty path, which lockFolder takes as a
// reason to try the next variable.
fs::path absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    fs::path path = value ? value : "";
    return path.is_absolute() ? path : fs::path();
}

// $XDG_RUNTIME_DIR/korvex, else the cache folder's korvex, made private to the user.
std::optional<fs::path> lockFolder() {
    fs::path base = absoluteVariable("XDG_RUNTIME_DIR");
    if (base.empty()) base = absoluteVariable("XDG_CACHE_HOME");
    if (base.empty()) {
        fs::path home = absoluteVariable("HOME");
        if (home.empty()) return std::nullopt;
        base = home / ".cache";
    }
    fs::path folder = base / "korvex";
    std::error_code ec;
    fs::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    // This check decides, not the error from creating the folder.
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

bool socketAddress(const fs::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // The path needs room for its terminating zero, so one that exactly fills sun_path is refused.
    if (text.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// A second copy's knock: connect and go; a missing or full listener is ignored.
void knock(const fs::path& socketPath) {
    sockaddr_un address;
    if (!socketAddress(socketPath, address)) return;
    // Non-blocking, so that a holder with a full queue cannot hang the second copy.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
}

// Call only with the lock held: it removes whatever socket is at the path, which would otherwise
// make bind fail.
int listenOn(const fs::path& socketPath) {
    sockaddr_un address;
    if (!socketAddress(socketPath, address)) return -1;
    ::unlink(socketPath.c_str());  // a socket left by a copy that crashed
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

InstanceLock::InstanceLock(std::string_view name) {
    std::optional<fs::path> folder = lockFolder();
    if (!folder) return;
    std::string base(name);
    fs::path lockPath = *folder / (base + ".lock");
    fs::path socketPath = *folder / (base + ".sock");
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // Read errno before close can change it. Only EWOULDBLOCK means another copy; other errors
        // leave the state unavailable.
        bool taken = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
        if (taken) {
            state_ = State::otherCopy;
            knock(socketPath);
        }
        return;
    }
    state_ = State::held;
    // Without a socket the lock still counts as held; this copy just cannot be asked to come
    // forward.
    listenFd_ = listenOn(socketPath);
    if (listenFd_ >= 0) socketPath_ = socketPath;
}

InstanceLock::~InstanceLock() {
    if (listener_.joinable()) {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(stopFd_, &one, sizeof one);
        // Waits for a raise call in progress, so that call must not itself wait for the destroying
        // thread.
        listener_.join();
    }
    if (stopFd_ >= 0) ::close(stopFd_);
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());  // still the holder: nobody else uses it
    }
    if (lockFd_ >= 0) ::close(lockFd_);
}

void InstanceLock::onRaiseRequest(std::function<void()> raise) {
    if (listenFd_ < 0 || listener_.joinable()) return;
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0) return;
    // Set before the thread starts, as listen() reads it without a mutex.
    raise_ = std::move(raise);
    listener_ = std::thread([this] { listen(); });
}

// Waits for knocks and for the word to stop, whichever comes first.
void InstanceLock::listen() {
    while (true) {
        pollfd waits[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Looked at before the knock, so stopping wins when both are ready.
        if (waits[1].revents) return;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) continue;
        ::close(fd);
        // The connection itself is the message; no data is read from it.
        raise_();
    }
}

}  // namespace korvex::platform
