#include "graphics/translucency_tables.h"

#include <gtest/gtest.h>

#include "graphics/graphics.h"

namespace korvex {
namespace {

TEST(RemapTable, FindsTheNearestFreeEntryOfThePicturesRange) {
    Graphics g;
    g.translucencyMode = 0;
    Frame f;
    f.paletteFirst = 10;
    f.paletteCount = 4;  // own entries 10..13, translucent colours from index 14
    auto& sys = g.systemPalette.entries;
    sys[10] = paletteEntry(0, 0, 0);
    sys[11] = paletteEntry(200, 0, 0);
    sys[12] = paletteEntry(0, 0, 200, 1);  // flagged: never chosen
    sys[13] = paletteEntry(0, 0, 150);
    sys[20] = paletteEntry(0, 0, 255);  // outside the range
    f.palette[14] = paletteEntry(190, 10, 0);
    f.palette[15] = paletteEntry(0, 0, 255);
    rebuildRemapTable(g, f);
    EXPECT_EQ(f.remapTable[0], 11);
    EXPECT_EQ(f.remapTable[1], 13);
    EXPECT_EQ(f.remapTable[2], 10);  // black: the nearest is entry 10
}

TEST(RemapTable, DefaultsAndModeTwo) {
    Graphics g;
    g.translucencyMode = 1;
    Frame f;
    f.paletteFirst = 0;
    f.paletteCount = 0;  // nothing to search: default 1 for paletteFirst 0
    rebuildRemapTable(g, f);
    EXPECT_EQ(f.remapTable[5], 1);
    f.paletteFirst = 40;
    rebuildRemapTable(g, f);
    EXPECT_EQ(f.remapTable[5], 40);
    g.translucencyMode = 2;
    f.paletteFirst = 50;
    rebuildRemapTable(g, f);
    EXPECT_EQ(f.remapTable[5], 40);  // left as it was
}

TEST(BlendTable, MixesEachTranslucentColourOverEachDestination) {
    Graphics g;
    auto& sys = g.systemPalette.entries;
    sys[1] = paletteEntry(0, 0, 0);
    sys[2] = paletteEntry(255, 255, 255);
    sys[3] = paletteEntry(32, 32, 32);     // 1/8 white over black
    sys[4] = paletteEntry(191, 191, 191);  // 6/8 white over black
    for (int i = 5; i <= 254; ++i)
        sys[i] = paletteEntry(0, 0, 255, 1);  // flagged
    Frame f;
    f.paletteBase = 100;
    for (int k = 0; k < 32; ++k)
        f.palette[100 + k] = paletteEntry(255, 255, 255);
    f.palette[100 + 9] = 0x0000FF00;  // pure green: row 9 untouched
    f.blendTable[9][1] = 77;
    g.systemPalette.changed = true;
    refreshBlendTable(g, f);
    EXPECT_FALSE(g.systemPalette.changed);
    EXPECT_EQ(f.blendTableState, 3);
    EXPECT_EQ(f.blendTable[0][1], 3);   // weight 1
    EXPECT_EQ(f.blendTable[31][1], 4);  // weight 6
    EXPECT_EQ(f.blendTable[0][2], 2);   // white over white
    EXPECT_EQ(f.blendTable[9][1], 77);
    EXPECT_EQ(f.paletteSnapshot[3], sys[3]);

    // Current: nothing is rebuilt until the palette changes or the state drops.
    f.blendTable[0][1] = 0;
    refreshBlendTable(g, f);
    EXPECT_EQ(f.blendTable[0][1], 0);
    // A changed free entry forces a full rebuild.
    sys[3] = paletteEntry(30, 30, 30);
    f.blendTableState = 1;
    refreshBlendTable(g, f);
    EXPECT_EQ(f.blendTable[0][1], 3);
}

}  // namespace
}  // namespace korvex
