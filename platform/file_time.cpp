/*
 * Reads a file's modification time and converts it to local calendar fields.
 */
#include "platform/file_time.h"

#include <sys/stat.h>

#include <ctime>

namespace korvex::platform {

std::optional<LocalTime> lastWriteTime(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    std::time_t seconds = st.st_mtim.tv_sec;
    std::tm tm{};
    if (!localtime_r(&seconds, &tm)) return std::nullopt;
    // tm counts years from 1900 and months from 0. Nanoseconds are cut to whole milliseconds, so
    // 987654321 gives 987.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1,
                     tm.tm_mday,        tm.tm_wday,
                     tm.tm_hour,        tm.tm_min,
                     tm.tm_sec,         static_cast<int>(st.st_mtim.tv_nsec / 1000000)};
}

}  // namespace korvex::platform
