#pragma once
// The FontService over fontconfig and FreeType, for the real and the
// headless platform alike: it needs no device, so text draws the same in
// both.
#include <filesystem>
#include <iosfwd>
#include <memory>

#include "platform/fonts.h"

namespace korvex::platform {

// The font configuration installed with the program: share/korvex/fonts.conf
// in the executable's folder (a build folder) or in the folder above it (an
// installation). The first of the two when neither exists.
std::filesystem::path installedFontConfiguration();

// Faces are found through `configuration` alone (fontconfig's own and the
// user's files are not read); it is loaded at the first use. A missing file
// gets a warning and plain font folders without the face aliases. Face names
// that match nothing fall back to IPA Mincho with a one-line warning on
// `warnings`, once per name. `warnings` must outlive the service.
std::unique_ptr<FontService> makeFreeTypeFonts(std::filesystem::path configuration,
                                               std::ostream& warnings);

class SharedFontconfig;
// The same over a configuration shared with other look-ups (the dialogs' face).
std::unique_ptr<FontService> makeFreeTypeFonts(std::shared_ptr<SharedFontconfig> fontconfig,
                                               std::ostream& warnings);

}  // namespace korvex::platform
