#include "platform/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <string>
#include <string_view>

namespace korvex::platform {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTemporaryTag = ".tmp-";
constexpr std::size_t kNameMax = 255;  // bytes in one file name

// ".NAME.tmp-PID-N"; NAME is shortened when the whole would not fit in a
// file name, so that a long but valid name can still be saved.
std::string temporaryName(const std::string& name, int attempt) {
    std::string suffix =
        std::string(kTemporaryTag) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    std::size_t room = kNameMax - 1 - suffix.size();
    return "." + name.substr(0, room) + suffix;
}

// The process id in a temporary file's name, or -1 when the name is not one.
pid_t temporaryOwner(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return -1;
    std::size_t tag = name.rfind(kTemporaryTag);
    if (tag == std::string_view::npos || tag == 0) return -1;
    std::string_view rest = name.substr(tag + kTemporaryTag.size());
    std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return -1;
    auto digits = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return -1;
    pid_t pid = -1;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    return error == std::errc() && pid > 0 ? pid : -1;
}

// Creates a new temporary file beside `target`; -1 when none can be made.
int createTemporary(const fs::path& target, fs::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target.parent_path() / temporaryName(target.filename().string(), attempt);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// The rename is durable once the folder itself is flushed; a folder that
// cannot be flushed does not undo the write.
void flushFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFileSafely(const fs::path& path, std::span<const std::uint8_t> bytes) {
    // A link is followed, so the file it names is replaced and the link kept.
    std::error_code ec;
    fs::path target = fs::weakly_canonical(path, ec);
    if (ec) return false;
    struct stat old {};
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0)) return false;

    fs::path temporary;
    int fd = createTemporary(target, temporary);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    flushFolder(target.parent_path());
    return true;
}

int removeStaleTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        pid_t owner = temporaryOwner(it->path().filename().string());
        if (owner < 0 || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        // Our own id can only be a killed earlier process's: this one writes
        // nothing between its writes. Any other live process may be writing.
        bool running = owner != ::getpid() && (::kill(owner, 0) == 0 || errno == EPERM);
        if (!running && ::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace korvex::platform
