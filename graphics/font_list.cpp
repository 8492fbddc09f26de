/*
 * Turns the installed fixed-pitch faces into Shift-JIS names and picks a start-up face by
 * substring, encoding the wanted names likewise so that bytes compare.
 */
#include "graphics/font_list.h"

#include "platform/fonts.h"
#include "platform/text_encoding.h"

namespace korvex {

std::vector<std::string> fontList(platform::FontService& fonts) {
    std::vector<std::string> list;
    for (const std::string& name : fonts.fixedPitchFaces()) {
        if (std::optional<std::string> sjis = platform::utf8ToSjis(name)) {
            list.push_back(std::move(*sjis));
        }
    }
    return list;
}

std::string startupTextFont(const std::vector<std::string>& faces) {
    // The outer loop ranks by wanted name, not by position in faces.
    for (const char* wanted : {"ＭＳ 明朝", "ＭＳ ゴシック"}) {
        std::string part = platform::sjis(wanted);
        for (const std::string& face : faces) {
            if (face.find(part) != std::string::npos) return face;
        }
    }
    return {};
}

}  // namespace korvex
