// Inputs for the text drawing target (fuzz/fuzz_text.cpp): frames of 8, 16,
// 24 and 32 bits and one without pixels, then drawings, each a selector
// (frame = selector % 5, face = selector / 5 % 5), the position and size as
// mostlySmall words, the colour, an edge selector (65 levels, 5 levels, no
// edge, or an edge colour word), and the Shift-JIS text with its length.
#include "platform/text_encoding.h"
#include "tools/fuzz_seeds/seeds.h"

namespace korvex::fuzz_seeds {
namespace {

struct Drawing {
    int frame, face;
    int x, y, w, h;
    std::uint32_t colour;
    int edgeKind;  // 0 65 levels, 1 5 levels, 2 no edge, 3 the edge colour
    std::uint32_t edge;
    std::string text;  // Shift-JIS
};

Bytes text(int translucencyMode, const std::vector<Drawing>& drawings) {
    SeedInput in;
    in.byte(translucencyMode);
    for (int i = 0; i < 5; ++i)
        in.byte(40).byte(30);
    for (const Drawing& d : drawings) {
        in.byte(d.frame + 5 * d.face);
        in.small(d.x, 64, -16).small(d.y, 64, -16).small(d.w, 48, -4).small(d.h, 48, -4);
        in.word(d.colour).byte(d.edgeKind);
        if (d.edgeKind == 3) in.word(d.edge);
        in.byte(static_cast<int>(d.text.size()));
        for (char c : d.text)
            in.byte(static_cast<unsigned char>(c));
    }
    return in.take();
}

}  // namespace

void addTextSeeds(Corpus& corpus) {
    using platform::sjis;
    Seeds& seeds = corpus["text"];
    seeds["one_bit_edge"] =
        text(1, {{3, 0, 2, 2, 16, 16, 0xFFFFFF, 3, 0x000000, sjis("縁あA\\n字")}});
    seeds["levels65_alpha"] = text(2, {{2, 0, -5, 3, 24, 24, 0x80FF8040, 0, 0, sjis("半透明")},
                                       {0, 1, 1, 1, 12, 12, 0x000007, 0, 0, sjis("八ビット")}});
    seeds["levels5_gothic"] =
        text(0, {{1, 1, 0, -8, 20, 20, 0xC0C0C0, 1, 0, sjis("五階調\\n\\nok")}});
    seeds["bad_bytes"] = text(1, {{1, 4, 0, 0, 17, 15, 0x123456, 2, 0,
                                   "\x80"
                                   "A\x85\x40\xF0\x81"}});
}

}  // namespace korvex::fuzz_seeds
