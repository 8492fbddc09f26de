/*
 * Looks up and reads game files by relative path in an ordered pair of places, a folder first and
 * then the optional disc folder. The two open functions differ only in which first folder they
 * hand to the shared reader. The cleanup at the end works on the install folder alone.
 */
#include "script/game_files.h"

#include "platform/safe_write.h"

namespace korvex {

std::optional<std::filesystem::path> locateDataFile(const GameFiles& files,
                                                    std::string_view relativePath) {
    // This stops at the first path found, readable or not; the open functions can go on to the
    // disc.
    if (auto path = files.program.find(relativePath)) return path;
    if (files.disc) return files.disc->find(relativePath);
    return std::nullopt;
}

namespace {

std::optional<std::vector<std::uint8_t>> readFirstFound(const platform::GameFolder& first,
                                                        const GameFiles& files,
                                                        std::string_view relativePath) {
    if (auto path = first.find(relativePath)) {
        // A file that is found but can't be read doesn't end the search: control falls through to
        // the disc.
        if (auto bytes = platform::readWholeFile(*path)) return bytes;
    }
    if (files.disc) {
        if (auto path = files.disc->find(relativePath)) return platform::readWholeFile(*path);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> openDataFile(const GameFiles& files,
                                                      std::string_view relativePath) {
    return readFirstFound(files.program, files, relativePath);
}

std::optional<std::vector<std::uint8_t>> openInstallFile(const GameFiles& files,
                                                         std::string_view relativePath) {
    return readFirstFound(files.install, files, relativePath);
}

int removeStaleTemporaries(const GameFiles& files) {
    int removed = 0;
    for (const char* folder : {"save", "data"}) {
        // A folder that isn't found adds nothing to the count.
        if (auto path = files.install.findFolder(folder)) {
            removed += platform::removeStaleTemporaries(*path);
        }
    }
    return removed;
}

}  // namespace korvex
