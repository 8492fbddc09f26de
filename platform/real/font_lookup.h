#pragma once
// Finding a font file through fontconfig, for the drawing done with Dear
// ImGui (menus and dialogs). Any thread; each call opens fontconfig's
// configuration anew.
#include <string>

namespace korvex::platform {

// The file of fontconfig's best match for `family` among the fonts that
// cover Japanese; empty when fontconfig knows no such font.
std::string findJapaneseFontFile(const std::string& family);

// The face the menus and dialogs are drawn with.
inline constexpr const char* kDialogFontFamily = "IPAGothic";

}  // namespace korvex::platform
