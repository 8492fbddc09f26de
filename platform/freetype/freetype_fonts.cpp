#include "platform/freetype/freetype_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <tuple>

#include "platform/freetype/fontconfig_faces.h"
#include "platform/freetype/shared_fontconfig.h"

namespace korvex::platform {
namespace {

// The face for names that match nothing.
constexpr const char* kFallbackFace = "IPAMincho";
constexpr const char* kFallbackName = "IPA Mincho";

// Sized faces kept for reuse; a drawing makes its font afresh, and most
// drawings ask for the same few sizes.
constexpr std::size_t kKeptSizes = 16;

// A glyph whose bitmap would be larger than this on either side is not
// rendered at all (FreeType's bitmaps are limited to 16-bit sizes).
constexpr unsigned kLargestBitmapSide = 0x7FFF;

// 26.6 fixed point, rounded to the nearest integer.
std::int32_t roundPixels(FT_Pos v) { return static_cast<std::int32_t>((v + 32) >> 6); }

// One face at one size. FreeType keeps several sizes per face; the one in
// use is activated before every glyph.
struct SizedFace {
    SizedFace(FT_Face f, FT_Size s, std::int32_t a) : face(f), size(s), ascent(a) {}
    ~SizedFace() { FT_Done_Size(size); }
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;
    FT_Face face;
    FT_Size size;
    std::int32_t ascent;
};

// Loads the glyph of `character` as an outline scaled and hinted for
// `format`; false when the face has no glyph for it.
bool loadGlyph(const SizedFace& sized, char32_t character, GlyphFormat format) {
    FT_Activate_Size(sized.size);
    FT_UInt index = FT_Get_Char_Index(sized.face, character);
    if (index == 0) return false;
    FT_Int32 flags = FT_LOAD_NO_BITMAP |
                     (format == GlyphFormat::oneBit ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(sized.face, index, flags) != 0) return false;
    FT_GlyphSlot slot = sized.face->glyph;
    // FreeType presets the bitmap's size and place when it loads an outline.
    return slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->bitmap.width <= kLargestBitmapSide &&
           slot->bitmap.rows <= kLargestBitmapSide;
}

GlyphMetrics slotMetrics(FT_GlyphSlot slot) {
    return {static_cast<std::int32_t>(slot->bitmap.width),
            static_cast<std::int32_t>(slot->bitmap.rows), slot->bitmap_left, slot->bitmap_top};
}

// FreeType's 256 coverage levels as `levels` + 1 levels, rounded.
void copyLevels(const FT_Bitmap& bitmap, std::uint8_t* out, std::size_t rowBytes, unsigned levels) {
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const unsigned char* in = bitmap.buffer + static_cast<std::size_t>(y) * bitmap.pitch;
        std::uint8_t* row = out + y * rowBytes;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            row[x] = static_cast<std::uint8_t>((in[x] * levels + 127) / 255);
        }
        std::fill(row + bitmap.width, row + rowBytes, 0);
    }
}

// FreeType's one-bit rows are already most significant bit first.
void copyBits(const FT_Bitmap& bitmap, std::uint8_t* out, std::size_t rowBytes) {
    std::size_t used = (bitmap.width + 7) / 8;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const unsigned char* in = bitmap.buffer + static_cast<std::size_t>(y) * bitmap.pitch;
        std::uint8_t* row = out + y * rowBytes;
        std::copy(in, in + used, row);
        std::fill(row + used, row + rowBytes, 0);
    }
}

class FreeTypeFont final : public Font {
public:
    explicit FreeTypeFont(std::shared_ptr<SizedFace> sized) : sized_(std::move(sized)) {}

    std::int32_t ascent() const override { return sized_->ascent; }

    std::optional<GlyphMetrics> glyphSize(char32_t character) override {
        if (!loadGlyph(*sized_, character, GlyphFormat::levels65)) return std::nullopt;
        return slotMetrics(sized_->face->glyph);
    }

    std::optional<GlyphMetrics> glyph(char32_t character, GlyphFormat format,
                                      std::span<std::uint8_t> buffer) override {
        if (!loadGlyph(*sized_, character, format)) return std::nullopt;
        FT_GlyphSlot slot = sized_->face->glyph;
        // The size FreeType preset at loading is the size it renders.
        GlyphMetrics preset = slotMetrics(slot);
        if (glyphRowBytes(format, preset.width) * static_cast<std::size_t>(preset.height) >
            buffer.size()) {
            return std::nullopt;
        }
        bool oneBit = format == GlyphFormat::oneBit;
        if (FT_Render_Glyph(slot, oneBit ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
            return std::nullopt;
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        FT_Pixel_Mode wanted = oneBit ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
        if (bitmap.pixel_mode != wanted || (bitmap.rows > 0 && bitmap.pitch <= 0)) {
            return std::nullopt;
        }
        GlyphMetrics metrics = slotMetrics(slot);
        std::size_t rowBytes = glyphRowBytes(format, metrics.width);
        if (rowBytes * bitmap.rows > buffer.size()) return std::nullopt;
        switch (format) {
            case GlyphFormat::oneBit: copyBits(bitmap, buffer.data(), rowBytes); break;
            case GlyphFormat::levels65: copyLevels(bitmap, buffer.data(), rowBytes, 64); break;
            case GlyphFormat::levels5: copyLevels(bitmap, buffer.data(), rowBytes, 4); break;
        }
        return metrics;
    }

private:
    std::shared_ptr<SizedFace> sized_;
};

class FreeTypeFonts final : public FontService {
public:
    FreeTypeFonts(std::shared_ptr<SharedFontconfig> fontconfig, std::ostream& warnings)
        : fontconfig_(std::move(fontconfig)), warnings_(warnings) {}

    ~FreeTypeFonts() override {
        sizes_.clear();
        for (auto& [file, face] : faces_) {
            if (face) FT_Done_Face(face);
        }
        if (library_) FT_Done_FreeType(library_);
    }

    std::vector<std::string> fixedPitchFaces() override { return fontconfig().fixedPitchFaces(); }

    std::unique_ptr<Font> makeFont(const FontRequest& request) override {
        if (request.height == 0) return nullptr;
        FT_Face face = openFace(request.face);
        if (!face || !FT_IS_SCALABLE(face)) return nullptr;
        std::optional<Em> em = emFor(face, request);
        if (!em) return nullptr;
        std::shared_ptr<SizedFace> sized = sizedFace(face, *em);
        if (!sized) return nullptr;
        return std::make_unique<FreeTypeFont>(std::move(sized));
    }

private:
    // The em's width and height in 26.6 pixels.
    struct Em {
        FT_F26Dot6 width, height;
        auto operator<=>(const Em&) const = default;
    };

    FontconfigFaces& fontconfig() { return fontconfig_->faces(); }

    // The face a name resolves to, with the fallback for names that match
    // nothing; looked up once per name.
    FT_Face openFace(const std::string& name) {
        auto known = names_.find(name);
        if (known != names_.end()) return known->second;
        std::optional<FaceFile> file = fontconfig().find(name);
        if (!file) {
            warnings_ << "korvex: no font face \"" << name << "\" is installed; " << kFallbackName
                      << " is used instead" << std::endl;
            file = fontconfig().find(kFallbackFace);
            if (!file) file = fontconfig().closest(kFallbackFace);
        }
        FT_Face face = file ? loadFace(*file) : nullptr;
        names_.emplace(name, face);
        return face;
    }

    FT_Face loadFace(const FaceFile& file) {
        auto known = faces_.find(file);
        if (known != faces_.end()) return known->second;
        if (!library_ && FT_Init_FreeType(&library_) != 0) library_ = nullptr;
        FT_Face face = nullptr;
        if (!library_ || FT_New_Face(library_, file.path.c_str(), file.index, &face) != 0) {
            face = nullptr;
        }
        faces_.emplace(file, face);
        return face;
    }

    // A positive height is the cell, the face's ascender plus descender,
    // which for the IPA faces (as for the faces they stand for) is the em
    // itself; a negative height is the em. The width makes the face's
    // average character width (OS/2 xAvgCharWidth, else half the em: the
    // half-width advance of a Japanese face) as wide as asked.
    static std::optional<Em> emFor(FT_Face face, const FontRequest& request) {
        double unitsPerEm = face->units_per_EM;
        double cell = static_cast<double>(face->ascender) - face->descender;
        if (unitsPerEm <= 0) return std::nullopt;
        if (cell <= 0) cell = unitsPerEm;
        double height = request.height > 0 ? request.height * unitsPerEm / cell
                                           : -static_cast<double>(request.height);
        double width = height;
        if (request.averageWidth != 0) {
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            double average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : unitsPerEm / 2;
            width = std::abs(static_cast<double>(request.averageWidth)) * unitsPerEm / average;
        }
        // FreeType takes at most 0xFFFF pixels per em.
        if (height > 0xFFFF || width > 0xFFFF) return std::nullopt;
        return Em{static_cast<FT_F26Dot6>(width * 64 + 0.5),
                  static_cast<FT_F26Dot6>(height * 64 + 0.5)};
    }

    std::shared_ptr<SizedFace> sizedFace(FT_Face face, Em em) {
        auto key = std::make_tuple(face, em);
        auto known = sizes_.find(key);
        if (known != sizes_.end()) return known->second;
        if (sizes_.size() >= kKeptSizes) sizes_.clear();  // fonts still in use keep theirs
        FT_Size size = nullptr;
        if (FT_New_Size(face, &size) != 0) return nullptr;
        FT_Activate_Size(size);
        if (FT_Set_Char_Size(face, std::max<FT_F26Dot6>(em.width, 1),
                             std::max<FT_F26Dot6>(em.height, 1), 72, 72) != 0) {
            FT_Done_Size(size);
            return nullptr;
        }
        FT_Pos ascender = FT_MulFix(face->ascender, size->metrics.y_scale);
        auto sized = std::make_shared<SizedFace>(face, size, roundPixels(ascender));
        sizes_.emplace(key, sized);
        return sized;
    }

    std::shared_ptr<SharedFontconfig> fontconfig_;
    std::ostream& warnings_;
    FT_Library library_ = nullptr;
    std::map<FaceFile, FT_Face> faces_;
    std::map<std::string, FT_Face> names_;
    std::map<std::tuple<FT_Face, Em>, std::shared_ptr<SizedFace>> sizes_;
};

}  // namespace

std::filesystem::path installedFontConfiguration() {
    std::error_code ec;
    std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    const std::filesystem::path relative = std::filesystem::path("share") / "korvex" / "fonts.conf";
    for (const std::filesystem::path& candidate :
         {folder / relative, folder.parent_path() / relative}) {
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return folder / relative;
}

std::unique_ptr<FontService> makeFreeTypeFonts(std::filesystem::path configuration,
                                               std::ostream& warnings) {
    return makeFreeTypeFonts(std::make_shared<SharedFontconfig>(std::move(configuration), warnings),
                             warnings);
}

std::unique_ptr<FontService> makeFreeTypeFonts(std::shared_ptr<SharedFontconfig> fontconfig,
                                               std::ostream& warnings) {
    return std::make_unique<FreeTypeFonts>(std::move(fontconfig), warnings);
}

}  // namespace korvex::platform
