#pragma once
// The face the menus and dialogs are drawn with (Dear ImGui): IPA Gothic, or
// else fontconfig's best outline face that covers Japanese. It is found
// through our own font configuration, the one the font service loads, at
// the first dialog or menu bar, once per run. Main thread only.
#include <memory>
#include <optional>

#include "platform/freetype/fontconfig_faces.h"

namespace korvex::platform {

class SharedFontconfig;

class DialogFont {
public:
    explicit DialogFont(std::shared_ptr<SharedFontconfig> fontconfig);

    // Nothing when no installed outline face covers Japanese.
    const std::optional<FaceFile>& face();

private:
    std::shared_ptr<SharedFontconfig> fontconfig_;
    bool lookedUp_ = false;
    std::optional<FaceFile> face_;
};

// The family asked for.
inline constexpr const char* kDialogFontFamily = "IPAGothic";

}  // namespace korvex::platform
