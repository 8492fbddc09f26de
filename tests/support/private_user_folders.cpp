// Every test and every program a test starts sees its own, empty user
// folders: the registry file, the single-instance lock and the caches go to
// a temporary folder of this test process, never to the user's own.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

class PrivateUserFolders {
public:
    PrivateUserFolders() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "korvex-user-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
            std::filesystem::path folder = root_ / name;
            std::filesystem::create_directories(folder);
            setenv(name, folder.c_str(), 1);
        }
    }
    ~PrivateUserFolders() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::filesystem::path root_;
};

const PrivateUserFolders folders;

}  // namespace
