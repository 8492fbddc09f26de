#pragma once
// The font selection dialog "フォント選択": the installed fixed-pitch faces,
// a sample text in the selected face, and the text font setting it changes
// on OK; and the builtin that opens it (0xa3, fontdialog).
#include <string>

#include "platform/presenter.h"

namespace korvex {

class BuiltinTable;
class Runtime;
namespace platform {
class FontService;
}

// The sample text "こんな\n感じに\nなっちゃう\nけど…" drawn in the preview
// font of `face` (UTF-8): 16 pixels high, 8 wide, fixed pitch, black on the
// dialog's grey; a blank picture when no font can be made.
platform::RgbImage fontPreview(platform::FontService& fonts, const std::string& face);

// Runs the dialog modally (headless: answered with OK, the setting kept).
void showFontDialog(Runtime& runtime);

void registerFontDialogBuiltin(BuiltinTable& table, Runtime& runtime);

}  // namespace korvex
