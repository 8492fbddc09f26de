#pragma once
// The font list that the font dialog shows and the start-up rule reads: the
// installed fixed-pitch faces, as Shift-JIS names.
#include <string>
#include <vector>

namespace korvex {

namespace platform {
class FontService;
}

// The service's fixed-pitch faces in its order, each as Shift-JIS; names
// that code page 932 cannot hold are left out (the setting could not keep them).
std::vector<std::string> fontList(platform::FontService& fonts);

// The text font for an empty setting: the first face whose name contains
// "ＭＳ 明朝", else the first containing "ＭＳ ゴシック"; empty when neither is there.
std::string startupTextFont(const std::vector<std::string>& faces);

}  // namespace korvex
