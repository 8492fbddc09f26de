// Text drawing with arbitrary bytes and parameters: Shift-JIS or not, any
// position, size, colour and edge, into small frames of every depth (one of
// them without pixels), with the real fonts. Nothing may be drawn outside the
// frames. The input: a few drawings, each a header of selector bytes and
// words, a length byte and that many text bytes.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

#include "fuzz/fuzz_input.h"
#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "graphics/text_drawing.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/text_encoding.h"

namespace {

using namespace korvex;

// The fonts live for the whole run: loading fontconfig for every input
// would be all the fuzzer did.
platform::FontService& fonts() {
    static std::unique_ptr<platform::FontService> service =
        platform::makeFreeTypeFonts(platform::installedFontConfiguration(), std::cerr);
    return *service;
}

const char* const kFaces[] = {"ＭＳ 明朝", "ＭＳ ゴシック", "IPAGothic", "", "no such face"};

std::uint32_t edgeValue(fuzzing::FuzzInput& in) {
    switch (in.byte() % 4) {
        case 0: return kEdge65Levels;
        case 1: return kEdge5Levels;
        case 2: return 0x00FF00;
        default: return in.word();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput in(data, size);
    Graphics g;
    g.text.fonts = &fonts();
    g.translucencyMode = in.byte() % 3;
    g.baseFrame = 0;
    g.markScreenDirty = [](std::int32_t, std::int32_t) {};
    const std::int32_t depths[] = {8, 16, 24, 32, 32};
    for (int i = 0; i < 5; ++i) {
        std::int32_t w = in.byte() % 48, h = in.byte() % 48;
        newFrame(g, i == 4 ? 0 : w, h, depths[i], kPlacePlainMemory);
    }
    for (int drawings = 0; drawings < 4 && !in.empty(); ++drawings) {
        std::uint8_t selector = in.byte();
        Frame& frame = *g.frames.get(selector % 5);
        g.textFont = platform::sjis(kFaces[(selector / 5) % 5]);
        TextParameters p;
        p.x = in.mostlySmall(64, -16);
        p.y = in.mostlySmall(64, -16);
        p.width = in.mostlySmall(48, -4);
        p.height = in.mostlySmall(48, -4);
        p.colour = in.word();
        p.edge = edgeValue(in);
        std::string text(in.byte(), '\0');
        for (char& c : text)
            c = static_cast<char>(in.byte());
        drawText(g, frame, p, text);
    }
    return 0;
}
