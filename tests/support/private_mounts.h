#pragma once
// Mounts for tests that need a read-only or a full file system: the work runs
// in a child process with a mount namespace of its own (as a user
// namespace's root when the tests do not run as root), so nothing the child
// mounts is seen outside it or outlives it.
#include <functional>
#include <optional>
#include <string>

namespace korvex::testing {

// Runs `body` in such a child and returns what it returned; nothing when no
// mount namespace can be made here. `body` must not use GoogleTest's
// assertions (they would be lost with the child); it reports in its result.
std::optional<std::string> inPrivateMounts(const std::function<std::string()>& body);

// Runs `body` in a child process without a new namespace, for the fallbacks
// that only change the child's own limits.
std::string inChildProcess(const std::function<std::string()>& body);

}  // namespace korvex::testing
