#pragma once
// Our font configuration as one run sees it: loaded by whichever look-up
// comes first and shared by all of them (the FreeType font service, the face
// the menus and dialogs are drawn with), so that fontconfig reads the
// configuration and the font folders' caches once per run and never looks
// at the system's or the user's configuration. Main thread only.
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "platform/freetype/fontconfig_faces.h"

namespace korvex::platform {

class SharedFontconfig {
public:
    // `warnings` (a missing configuration file) must outlive this object.
    SharedFontconfig(std::filesystem::path configuration, std::ostream& warnings)
        : configuration_(std::move(configuration)), warnings_(warnings) {}
    SharedFontconfig(const SharedFontconfig&) = delete;
    SharedFontconfig& operator=(const SharedFontconfig&) = delete;

    // The faces, the configuration loaded at the first call.
    FontconfigFaces& faces() {
        if (!faces_) faces_.emplace(configuration_, warnings_);
        return *faces_;
    }

private:
    std::filesystem::path configuration_;
    std::ostream& warnings_;
    std::optional<FontconfigFaces> faces_;
};

}  // namespace korvex::platform
