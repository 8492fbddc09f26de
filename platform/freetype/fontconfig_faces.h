#pragma once
// The faces fontconfig knows under our own configuration: the fixed-pitch
// list and the look-up of a face name. Used by the FreeType font service and
// for the face of the menus and dialogs (through SharedFontconfig).
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

namespace korvex::platform {

// Where a face is stored: a font file and the face's index inside it.
struct FaceFile {
    std::string path;
    int index = 0;
    auto operator<=>(const FaceFile&) const = default;
};

class FontconfigFaces {
public:
    // Loads the configuration file (an absolute path); without it, the
    // usual font folders without aliases, after a warning.
    FontconfigFaces(const std::filesystem::path& configuration, std::ostream& warnings);
    ~FontconfigFaces();
    FontconfigFaces(const FontconfigFaces&) = delete;
    FontconfigFaces& operator=(const FontconfigFaces&) = delete;

    // Outline faces of TrueType or OpenType kind whose spacing is mono or
    // dual, by one name each (the Japanese one where the face has one),
    // together with the alias names that resolve to an installed face;
    // sorted, without repeats, none beginning with "@".
    std::vector<std::string> fixedPitchFaces();

    // The outline face that `name` names after the configuration's aliases;
    // nothing when fontconfig's best match has another family name.
    std::optional<FaceFile> find(const std::string& name);
    // fontconfig's best outline face for `name`, whatever its family.
    std::optional<FaceFile> closest(const std::string& name);
    // fontconfig's best outline face for `name` among those that cover
    // `language` (such as "ja"); nothing when the best match does not.
    std::optional<FaceFile> covering(const std::string& name, const std::string& language);

private:
    std::optional<FaceFile> match(const std::string& name, bool sameFamily,
                                  const char* language = nullptr);

    FcConfig* config_ = nullptr;
};

}  // namespace korvex::platform
