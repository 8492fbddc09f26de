/*
 * Runs a function in a forked child, optionally inside its own mount namespace, and brings its
 * string result back through a pipe. The exit status tells the parent whether preparation failed,
 * the child broke off, or the string is complete.
 */
#include "support/private_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace korvex::testing {
namespace {

constexpr int kNoNamespace = 77;

bool writeText(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    // The flush makes a write refused by the kernel show up here as a failed stream.
    return static_cast<bool>(out.flush());
}

bool enterMountNamespace() {
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNS) != 0) return false;
    } else {
        // Read before unshare, since in the new user namespace the ids are unmapped until the maps
        // are written. User 1000 gives the map "0 1000 1", root inside for that one user.
        uid_t uid = geteuid();
        gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // Without privileges the kernel accepts a gid_map only after setgroups is denied, so this
        // order matters.
        if (!writeText("/proc/self/setgroups", "deny") ||
            !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return false;
        }
    }
    // Private propagation, applied to the whole tree, keeps later mounts from spreading to the
    // parent namespace.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Forks; the child runs `body` after `prepare` succeeds and writes its result
// into a pipe. The child's result, or nothing when `prepare` failed.
std::optional<std::string> inChild(const std::function<bool()>& prepare,
                                   const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (!prepare()) _exit(kNoNamespace);
        std::string result = body();
        for (std::size_t done = 0; done < result.size();) {
            ssize_t n = write(pipeEnds[1], result.data() + done, result.size() - done);
            if (n <= 0) _exit(1);
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    // While the parent held a write end, the read loop would never see end of file.
    close(pipeEnds[1]);
    std::string result;
    char buffer[4096];
    // Drained before waitpid: a child with a result larger than the pipe's capacity would
    // otherwise block in write while the parent waited for it.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return std::nullopt;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + result;
    return result;
}

}  // namespace

std::optional<std::string> inPrivateMounts(const std::function<std::string()>& body) {
    return inChild(enterMountNamespace, body);
}

std::string inChildProcess(const std::function<std::string()>& body) {
    return inChild([] { return true; }, body).value_or("child failed");
}

}  // namespace korvex::testing
