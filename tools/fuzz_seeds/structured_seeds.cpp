// Inputs for the targets that read a structure rather than a file: the
// drawing primitives, sprite composition and the screen update. Each seed
// takes one path of its target on purpose; the layouts are the targets'
// own (fuzz/fuzz_drawing.cpp, fuzz/fuzz_sprites.cpp,
// fuzz/fuzz_screen_update.cpp).
#include "tools/fuzz_seeds/seeds.h"

namespace korvex::fuzz_seeds {
namespace {

// fuzz_drawing: frames 0-5 are 8, 16, 24, 32, 8 and 32 bits (frame 5 with a
// negative width); an operation byte picks frames a = op % 6 and
// b = (op / 6) % 6 and the primitive (op >> 4) % 10.
struct Operation {
    int op;
    int v[6];              // coordinates, mostlySmall(64, -16)
    std::uint32_t colour;  // any bits
};

Bytes drawing(int translucencyMode, const std::vector<Operation>& operations) {
    SeedInput in;
    in.byte(translucencyMode);
    for (int i = 0; i < 6; ++i)
        in.byte(16 + 3 * i).byte(12 + i).byte(2);
    for (const Operation& op : operations) {
        in.byte(op.op);
        for (int v : op.v)
            in.small(v, 64, -16);
        in.raw(op.colour);
    }
    return in.take();
}

// The operation byte for primitive `kind` from frame a to frame b.
int operation(int kind, int a, int b) {
    for (int op = 0; op < 256; ++op) {
        if ((op >> 4) % 10 == kind && op % 6 == a && (op / 6) % 6 == b) return op;
    }
    return kind << 4;
}

void addDrawing(Seeds& seeds) {
    std::vector<Operation> each;
    for (int kind = 0; kind < 10; ++kind)
        each.push_back(
            {operation(kind, kind % 6, (kind + 3) % 6), {2, 3, 12, 9, 1, 1}, 0x40FF8020});
    seeds["each_primitive"] = drawing(0, each);
    std::vector<Operation> copies;
    for (int kind : {4, 5, 6, 7}) {
        for (int a = 0; a < 4; ++a)
            copies.push_back({operation(kind, a, (a + 1) % 4), {-3, -2, 0, 0, 20, 20}, 0x00FF00});
    }
    seeds["copies_between_depths"] = drawing(2, copies);
    seeds["clipped_edges"] = drawing(1, {{operation(2, 3, 0), {-16, -16, 47, 47, 0, 0}, 0x123456},
                                         {operation(1, 0, 0), {-10, 40, 45, -12, 0, 0}, 0xFF},
                                         {operation(3, 1, 0), {10, 8, -40, -30, 0, 0}, 0xFF0000FF},
                                         {operation(8, 0, 0), {-1000, 10, 3, 0, 0, 0}, 0}});
}

// fuzz_sprites: a value word is mostlySmall(96, -32).
struct SpriteSeed {
    int frameSlot, srcX, srcY, srcW, srcH, flags, x, y, w, h;
    bool rotated;
    int priority;
};

Bytes sprites(int depthIndex, bool wave, const std::vector<SpriteSeed>& list) {
    SeedInput in;
    in.byte(0).byte(40).byte(30).byte(depthIndex).byte(int(list.size()));
    for (int i = 0; i < 5; ++i)
        in.byte(12 + 4 * i).byte(10 + 3 * i).byte(i);
    for (int i = 0; i < 4; ++i)
        in.small(i, 96, -32).small(-i, 96, -32);
    in.byte(wave ? 0 : 1);
    if (wave) {
        in.small(3, 96, -32).small(2, 96, -32).small(20, 96, -32);
        in.word(2 * 300).word(2 * 150).word(2 * 45);  // even words: small reals
    }
    for (const SpriteSeed& s : list) {
        in.byte(s.frameSlot);
        for (int v : {s.srcX, s.srcY, s.srcW, s.srcH})
            in.small(v, 96, -32);
        in.byte(s.flags);
        for (int v : {s.x, s.y, s.w, s.h})
            in.small(v, 96, -32);
        in.byte(s.rotated ? 0 : 1);
        if (s.rotated) in.word(2 * 236);  // about 0.79 radians
        in.byte(s.priority);
    }
    in.byte(1).word(16);
    in.small(1, 96, -32).small(2, 96, -32);
    return in.take();
}

void addSprites(Seeds& seeds) {
    seeds["plain_sprites"] = sprites(3, false,
                                     {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 1},
                                      {2, 2, 2, 10, 8, 0, 5, 6, 0, 0, false, 2},
                                      {3, 0, 0, 0, 0, 0, -4, 20, 0, 0, false, 3}});
    seeds["scaled_and_rotated"] = sprites(2, false,
                                          {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 1},
                                           {4, 0, 0, 16, 12, 0, 3, 3, 30, 20, false, 2},
                                           {5, 1, 1, 12, 12, 0, 20, 10, 0, 0, true, 3}});
    std::vector<SpriteSeed> flagged;
    for (int flags : {1, 2, 4, 8, 16, 32, 64, 128})
        flagged.push_back({flags % 6, 0, 0, 0, 0, flags, flags % 30, flags % 20, 0, 0, false, 2});
    seeds["every_flag_8bit"] = sprites(0, false, flagged);
    seeds["wave_16bit"] = sprites(
        1, true,
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 1}, {2, 0, 0, 0, 0, 0, 8, 4, 0, 0, false, 4}});
}

// fuzz_screen_update: a screen, 64 pixel pokes, then commands by their
// first byte modulo 6.
SeedInput screen(int width, int height, int depthIndex) {
    SeedInput in;
    in.byte(width - 1).byte(height - 1).byte(depthIndex);
    for (int i = 0; i < 64; ++i)
        in.word(std::uint32_t(i * 97)).byte(i * 37);
    return in;
}

void addScreenUpdate(Seeds& seeds) {
    for (int depthIndex = 0; depthIndex < 4; ++depthIndex) {
        SeedInput in = screen(64 + 16 * depthIndex, 40, depthIndex);
        in.byte(0).byte(1);                        // zoom 1
        in.byte(5).byte(1).byte(1);                // update
        in.byte(1).word(128).word(400).word(200);  // a fade towards white
        in.byte(4).word(10).word(8);               // a dirty point
        in.byte(5).byte(1).byte(0);                // update
        in.byte(2).byte(1).byte(1).byte(0);        // translucency 1, overlay on
        in.byte(3).byte(7).byte(255).byte(0).byte(0).word(0).word(50);  // fade entry 7
        in.byte(0).byte(2);                                             // zoom 2
        in.byte(5).byte(1).byte(1);                                     // update
        seeds["depth" + std::to_string(8 * (depthIndex + 1))] = in.take();
    }
    seeds["tiny_screen"] = screen(1, 1, 3).byte(5).byte(1).byte(1).take();
}

}  // namespace

void addStructuredSeeds(Corpus& corpus) {
    addDrawing(corpus["drawing"]);
    addSprites(corpus["sprites"]);
    addScreenUpdate(corpus["screen_update"]);
}

}  // namespace korvex::fuzz_seeds
