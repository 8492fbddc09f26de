/*
 * Asks fontconfig for the installed font closest to a family name and Japanese, and returns its
 * path, or an empty string without a fitting match.
 */
#include "platform/real/font_lookup.h"

#include <fontconfig/fontconfig.h>

namespace korvex::platform {

std::string findJapaneseFontFile(const std::string& family) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcLangSet* japanese = FcLangSetCreate();
    FcLangSetAdd(japanese, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, japanese);
    // The pattern holds its own copy of the language set.
    FcLangSetDestroy(japanese);
    // FcFontMatch() expects a pattern that has been through both substitutions, the
    // configuration's rules first and then the defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        FcLangSet* covered = nullptr;
        // A match that cannot show Japanese is no better than none.
        bool japaneseOk =
            FcPatternGetLangSet(match, FC_LANG, 0, &covered) == FcResultMatch &&
            FcLangSetHasLang(covered, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
        if (japaneseOk && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // The path belongs to the match, so it is copied before the match is destroyed.
            file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

}  // namespace korvex::platform
