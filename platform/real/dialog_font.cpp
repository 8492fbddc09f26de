/*
 * Searches for the dialogs' font at the first face() call and keeps the answer, even an empty one,
 * so a failed search is not repeated.
 */
#include "platform/real/dialog_font.h"

#include "platform/freetype/shared_fontconfig.h"

namespace korvex::platform {

DialogFont::DialogFont(std::shared_ptr<SharedFontconfig> fontconfig)
    : fontconfig_(std::move(fontconfig)) {}

const std::optional<FaceFile>& DialogFont::face() {
    if (!lookedUp_) {
        face_ = fontconfig_->faces().covering(kDialogFontFamily, "ja");
        lookedUp_ = true;
    }
    return face_;
}

}  // namespace korvex::platform
