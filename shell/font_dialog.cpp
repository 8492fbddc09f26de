/*
 * Lets the player choose the text font from a list with a live preview. showFontDialog() builds
 * the dialog, and its changed callback has fontPreview() redraw the sample whenever another face
 * is selected; only the OK button stores the choice. The preview is drawn glyph by glyph into a
 * plain RGB picture. Face names are Shift-JIS in the setting and in faces, but UTF-8 in the
 * dialog's controls and for the preview.
 */
#include "shell/font_dialog.h"

#include <algorithm>
#include <vector>

#include "graphics/font_list.h"
#include "platform/dialog.h"
#include "platform/fonts.h"
#include "platform/text_encoding.h"
#include "script/builtin_table.h"
#include "shell/runtime.h"

namespace korvex {
namespace {

constexpr int kOk = 1, kCancel = 2, kFaceList = 1009, kSample = 1011;
constexpr const char* kSampleLines[] = {"こんな", "感じに", "なっちゃう", "けど…"};
constexpr std::int32_t kPreviewHeight = 16, kPreviewWidth = 8;
constexpr std::uint32_t kBackground = 0xD4D1C7, kInk = 0x000000;
constexpr std::int32_t kSampleColumns = 10;  // the widest line's Shift-JIS bytes

// The next character of UTF-8 text and its length in bytes.
char32_t nextCharacter(std::string_view text, std::size_t& length) {
    // The text must not be empty, since its first byte is read unchecked.
    auto lead = static_cast<unsigned char>(text[0]);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut off at the end of the text is read only as far as it goes.
    length = std::min(length, text.size());
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For E3 81
    // 93, 0xE3 leaves 3, then 3 << 6 | 0x01 is 0xC1, and 0xC1 << 6 | 0x13 is 0x3053.
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i)
        c = c << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
    return c;
}

// Blends one glyph (coverage 0..64) into the picture at the pen position.
void drawGlyph(platform::RgbImage& image, const platform::GlyphMetrics& m,
               const std::vector<std::uint8_t>& bits, std::int32_t penX, std::int32_t baseline) {
    // Rows lie stride bytes apart, so the index below must use it rather than the glyph's width.
    std::size_t stride = platform::glyphRowBytes(platform::GlyphFormat::levels65, m.width);
    for (std::int32_t row = 0; row < m.height; ++row) {
        for (std::int32_t col = 0; col < m.width; ++col) {
            // originY counts upwards from the baseline to the glyph's top row, while y grows
            // downwards, hence the subtraction.
            std::int32_t x = penX + m.originX + col, y = baseline - m.originY + row;
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            std::uint32_t cover =
                bits[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(col)];
            auto mix = [cover](std::uint32_t bg, std::uint32_t ink, int shift) {
                std::uint32_t b = bg >> shift & 0xFF, i = ink >> shift & 0xFF;
                // Coverage 0 keeps the background and 64 gives pure ink. Half coverage of black
                // over 0xD4 gives (212 * 32 + 0) / 64 = 106.
                return ((b * (64 - cover) + i * cover) / 64) << shift;
            };
            std::uint32_t& p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            // All three channels are mixed from the old pixel before it is overwritten.
            p = mix(p, kInk, 16) | mix(p, kInk, 8) | mix(p, kInk, 0);
        }
    }
}

void builtinFontDialog(Runtime& runtime, ScriptTask&) { showFontDialog(runtime); }

}  // namespace

platform::RgbImage fontPreview(platform::FontService& fonts, const std::string& face) {
    platform::RgbImage image;
    // 10 columns of 8 make 80 pixels across, and 4 lines of 16 make 64 down.
    image.width = kSampleColumns * kPreviewWidth;
    image.height = kPreviewHeight * static_cast<std::int32_t>(std::size(kSampleLines));
    // Filled before the font is made, so a face that cannot be made still returns a blank picture
    // of the full size.
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, kBackground);
    std::unique_ptr<platform::Font> font = fonts.makeFont({face, kPreviewHeight, kPreviewWidth});
    if (!font) return image;
    std::vector<std::uint8_t> bits;
    for (std::size_t line = 0; line < std::size(kSampleLines); ++line) {
        std::string_view text = kSampleLines[line];
        std::int32_t penX = 0;
        std::int32_t baseline = static_cast<std::int32_t>(line) * kPreviewHeight + font->ascent();
        for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
            // Sets length, which is also the loop's step; it is at least 1, so the loop always
            // moves on.
            char32_t c = nextCharacter(text.substr(at), length);
            // A character of two Shift-JIS bytes takes two cells of the fixed pitch.
            auto sjis = platform::utf8ToSjis(text.substr(at, length));
            // Text without a Shift-JIS form is given two cells as well.
            std::int32_t cells = sjis ? static_cast<std::int32_t>(sjis->size()) : 2;
            if (auto m = font->glyphSize(c)) {
                // Sized and zeroed anew for each glyph. The max keeps a negative height from
                // turning into a huge unsigned size.
                bits.assign(platform::glyphRowBytes(platform::GlyphFormat::levels65, m->width) *
                                static_cast<std::size_t>(std::max(m->height, 0)),
                            0);
                if (auto drawn = font->glyph(c, platform::GlyphFormat::levels65, bits)) {
                    drawGlyph(image, *drawn, bits, penX, baseline);
                }
            }
            // Outside the glyph test, so a character the font lacks leaves a gap and the rest of
            // the line keeps its columns.
            penX += cells * kPreviewWidth;
        }
    }
    return image;
}

void showFontDialog(Runtime& runtime) {
    platform::FontService* fonts = runtime.fonts();
    std::vector<std::string> faces = fonts ? fontList(*fonts) : std::vector<std::string>{};
    // A reference, so the assignment at the end changes the graphics setting itself.
    std::string& setting = runtime.graphics().textFont;

    platform::DialogTemplate t;
    t.caption = "フォント選択";
    platform::DialogControl list =
        platform::makeControl(platform::ControlKind::listBox, kFaceList, "");
    for (const std::string& face : faces)
        list.items.push_back(platform::sjisToUtf8(face));
    // Both sides are Shift-JIS here. The items were added in the order of faces, so one index
    // serves both lists.
    auto current = std::find(faces.begin(), faces.end(), setting);
    if (current != faces.end()) list.selected = static_cast<int>(current - faces.begin());
    platform::DialogControl sample =
        platform::makeControl(platform::ControlKind::picture, kSample, "");
    // When no listed face is selected, the sample shows the face of the current setting.
    std::string shownFace =
        list.selected >= 0 ? list.items[list.selected] : platform::sjisToUtf8(setting);
    if (fonts) sample.picture = fontPreview(*fonts, shownFace);
    // The controls are copied in, so later changes to list or sample would not reach the dialog;
    // from here on they are found through findControl().
    t.controls = {list, sample,
                  platform::makeControl(platform::ControlKind::button, kOk, "これでいい♪"),
                  platform::makeControl(platform::ControlKind::button, kCancel, "あかんがな…")};
    t.defaultButton = kOk;
    t.cancelButton = kCancel;
    // A new selection remakes the preview font.
    t.changed = [fonts](platform::DialogTemplate& dialog, int id) {
        platform::DialogControl* faceList = platform::findControl(dialog, kFaceList);
        // Other controls also report changes; without a font service or a selection there is
        // nothing to draw.
        if (id != kFaceList || !fonts || faceList->selected < 0) return;
        platform::findControl(dialog, kSample)->picture =
            fontPreview(*fonts, faceList->items[static_cast<std::size_t>(faceList->selected)]);
    };

    runtime.window().showCursor(true);
    // Put back after the dialog, so the flip mode is the same as before whatever happens to it
    // during the run.
    std::int32_t flipMode = runtime.display().state.flipMode;
    int answer = runtime.dialogs().run(t);
    runtime.display().state.flipMode = flipMode;
    int selected = platform::findControl(t, kFaceList)->selected;
    // Takes the original bytes from faces, which avoids converting the UTF-8 item back. Any other
    // answer leaves the setting alone.
    if (answer == kOk && selected >= 0) setting = faces[static_cast<std::size_t>(selected)];
}

void registerFontDialogBuiltin(BuiltinTable& table, Runtime& runtime) {
    table.add<builtinFontDialog>(0xA3, runtime);
}

}  // namespace korvex
