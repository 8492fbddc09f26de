#include "platform/freetype/fontconfig_faces.h"

#include <algorithm>
#include <memory>
#include <ostream>

namespace korvex::platform {
namespace {

// The alias names of fixed-pitch faces that the font list shows as installed
// faces, as the system the games were made for listed them. The English and
// the proportional ("Ｐ") names resolve too but are not listed: the first are
// the same faces, the second are not of fixed pitch.
constexpr const char* kListedAliases[] = {"ＭＳ ゴシック", "ＭＳ 明朝"};

// The font folders and their caches alone, when our configuration file is missing.
constexpr const char* kPlainConfiguration = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
</fontconfig>)";

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const char* asText(const FcChar8* s) { return reinterpret_cast<const char*>(s); }
const FcChar8* asFc(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// The family name a listed face goes by: the Japanese one if it has one.
std::string listedName(FcPattern* font) {
    FcChar8* first = nullptr;
    FcPatternGetString(font, FC_FAMILY, 0, &first);
    for (int i = 0;; ++i) {
        FcChar8* family = nullptr;
        FcChar8* lang = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, i, &family) != FcResultMatch) break;
        if (FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch &&
            FcStrCmpIgnoreCase(lang, reinterpret_cast<const FcChar8*>("ja")) == 0) {
            return asText(family);
        }
    }
    return first ? asText(first) : "";
}

bool isFixedPitchOutline(FcPattern* font) {
    int spacing = FC_PROPORTIONAL;
    FcBool outline = FcFalse;
    FcChar8* format = nullptr;
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
    FcPatternGetString(font, FC_FONTFORMAT, 0, &format);
    std::string kind = format ? asText(format) : "";
    return outline && (spacing == FC_MONO || spacing == FC_DUAL) &&
           (kind == "TrueType" || kind == "CFF");
}

// Family names compare as fontconfig compares them: blanks and case do not count.
std::string withoutBlanks(const FcChar8* name) {
    std::string s = asText(name);
    std::erase(s, ' ');
    return s;
}

bool hasFamily(FcPattern* font, const FcChar8* wanted) {
    std::string want = withoutBlanks(wanted);
    for (int i = 0;; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, i, &family) != FcResultMatch) return false;
        if (FcStrCmpIgnoreCase(asFc(withoutBlanks(family)), asFc(want)) == 0) return true;
    }
}

}  // namespace

FontconfigFaces::FontconfigFaces(const std::filesystem::path& configuration,
                                 std::ostream& warnings) {
    config_ = FcConfigCreate();
    if (!config_) return;
    // An absolute path: fontconfig looks for relative ones in its own folder.
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(configuration, ec);
    if (!ec && std::filesystem::is_regular_file(file, ec) &&
        FcConfigParseAndLoad(config_, asFc(file.string()), FcTrue)) {
        FcConfigBuildFonts(config_);
        return;
    }
    warnings << "korvex: the font configuration " << configuration.string()
             << " cannot be read; fonts are found without its face names" << std::endl;
    FcConfigParseAndLoadFromMemory(config_, reinterpret_cast<const FcChar8*>(kPlainConfiguration),
                                   FcTrue);
    FcConfigBuildFonts(config_);
}

FontconfigFaces::~FontconfigFaces() {
    if (config_) FcConfigDestroy(config_);
}

std::vector<std::string> FontconfigFaces::fixedPitchFaces() {
    std::vector<std::string> names;
    if (!config_) return names;
    Pattern pattern(FcPatternCreate());
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SPACING, FC_OUTLINE,
                                            FC_FONTFORMAT, static_cast<char*>(nullptr));
    FcFontSet* fonts = FcFontList(config_, pattern.get(), objects);
    FcObjectSetDestroy(objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        if (isFixedPitchOutline(fonts->fonts[i])) names.push_back(listedName(fonts->fonts[i]));
    }
    if (fonts) FcFontSetDestroy(fonts);
    for (const char* alias : kListedAliases) {
        if (find(alias)) names.emplace_back(alias);
    }
    std::erase_if(names, [](const std::string& n) { return n.empty() || n[0] == '@'; });
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::optional<FaceFile> FontconfigFaces::find(const std::string& name) { return match(name, true); }

std::optional<FaceFile> FontconfigFaces::closest(const std::string& name) {
    return match(name, false);
}

std::optional<FaceFile> FontconfigFaces::covering(const std::string& name,
                                                  const std::string& language) {
    return match(name, false, language.c_str());
}

std::optional<FaceFile> FontconfigFaces::match(const std::string& name, bool sameFamily,
                                               const char* language) {
    if (!config_) return std::nullopt;
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, asFc(name));
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    if (language) {
        FcLangSet* languages = FcLangSetCreate();
        FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>(language));
        FcPatternAddLangSet(pattern.get(), FC_LANG, languages);
        FcLangSetDestroy(languages);
    }
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    // The family asked for once the aliases have replaced it.
    FcChar8* wanted = nullptr;
    FcPatternGetString(pattern.get(), FC_FAMILY, 0, &wanted);
    FcResult result = FcResultNoMatch;
    Pattern font(FcFontMatch(config_, pattern.get(), &result));
    if (!font) return std::nullopt;
    FcBool outline = FcFalse;
    FcPatternGetBool(font.get(), FC_OUTLINE, 0, &outline);
    if (!outline || (sameFamily && (!wanted || !hasFamily(font.get(), wanted)))) {
        return std::nullopt;
    }
    // A match that cannot show the language is no better than none.
    FcLangSet* covered = nullptr;
    if (language &&
        (FcPatternGetLangSet(font.get(), FC_LANG, 0, &covered) != FcResultMatch ||
         FcLangSetHasLang(covered, reinterpret_cast<const FcChar8*>(language)) != FcLangEqual)) {
        return std::nullopt;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(font.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FcPatternGetInteger(font.get(), FC_INDEX, 0, &index);
    return FaceFile{asText(file), index};
}

}  // namespace korvex::platform
