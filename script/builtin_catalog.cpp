/*
 * Translates between builtin codes and their script names through one constant table, which both
 * lookups scan from the top until the first match. Nothing here runs a builtin: handlers are
 * registered separately in BuiltinTable, so a name listed here does not make its code callable,
 * and a code can have a handler without a name. The table never changes at run time, so the
 * functions share no mutable state and can be called in any order.
 */
#include "script/builtin_catalog.h"

namespace korvex {
namespace {

// Neither lookup depends on the ascending order, but a repeated code or name would hide the later
// entry from its lookup. The second goto code, 0x01, is left out, so builtinName(0x01) comes back
// empty while "goto" always gives 0x00.
constexpr BuiltinName kNames[] = {
    // Control flow and system
    {0x00, "goto"},
    {0x02, "ifgoto"},
    {0x03, "nifgoto"},
    {0x11, "return"},
    {0x12, "end"},
    {0x13, "chain"},
    {0x14, "spawn"},
    {0x15, "taskid"},
    {0x16, "lineno"},
    {0x17, "execfile"},
    {0x18, "title"},
    {0x19, "arg"},
    {0x1A, "popcall"},
    {0x1B, "retaddr"},
    {0x1C, "argc"},
    {0x20, "int"},
    {0x21, "dim"},
    {0x22, "global"},
    // Math and strings; typed characters and the input method; palette; font dialog
    {0x80, "abs"},
    {0x81, "sgn"},
    {0x82, "ceil"},
    {0x83, "floor"},
    {0x84, "round"},
    {0x85, "sqrt"},
    {0x86, "sin"},
    {0x87, "cos"},
    {0x88, "tan"},
    {0x89, "asin"},
    {0x8A, "acos"},
    {0x8B, "atan"},
    {0x8C, "atan2"},
    {0x8D, "exp"},
    {0x8E, "ln"},
    {0x8F, "pi"},
    {0x90, "srand"},
    {0x91, "frnd"},
    {0x92, "rnd"},
    {0x93, "asc"},
    {0x94, "mid"},
    {0x95, "near"},
    {0x96, "pow"},
    {0x97, "strlen"},
    {0x98, "lefts"},
    {0x99, "rights"},
    {0x9A, "keyclear"},
    {0x9B, "keyget"},
    {0x9C, "chr"},
    {0x9D, "imepos"},
    {0x9E, "imeclose"},
    {0x9F, "rgb"},
    {0xA0, "palnear"},
    {0xA1, "palset"},
    {0xA2, "palframe"},
    {0xA3, "fontdialog"},
    {0xA4, "strstr"},
    {0xA5, "arrfind"},
    // Time, waits, cursor and input
    {0x100, "wait"},
    {0x102, "time"},
    {0x103, "cpuclock"},
    {0x104, "mouse"},
    {0x105, "cursor"},
    {0x106, "input"},
    {0x107, "waitframe"},
    {0x108, "setmouse"},
    // Frames, drawing, text, transitions and filters
    {0x200, "frame"},
    {0x201, "bmpload"},
    {0x202, "pset"},
    {0x203, "line"},
    {0x204, "fill"},
    {0x205, "copy"},
    {0x206, "tcopy"},
    {0x207, "print"},
    {0x20A, "killframe"},
    {0x20B, "framelost"},
    {0x20C, "frameinfo"},
    {0x20D, "dissolvefill"},
    {0x20E, "dissolvecopy"},
    {0x20F, "crossfade"},
    {0x210, "blur"},
    {0x211, "alphafill"},
    {0x212, "alphacopy"},
    {0x213, "ripple"},
    {0x214, "pget"},
    {0x215, "stretch"},
    {0x216, "mosaic"},
    {0x217, "tintcopy"},
    {0x218, "maskfade"},
    {0x219, "displace"},
    {0x21A, "invcopy"},
    {0x21B, "subpixelcopy"},
    // Screen and sprites (0x305, 0x307 and 0x30A have no names)
    {0x300, "screen"},
    {0x301, "spsource"},
    {0x302, "spput"},
    {0x303, "spget"},
    {0x304, "spreset"},
    {0x306, "spmove"},
    {0x308, "layeroffset"},
    {0x309, "spwave"},
    // Data and save files
    {0x400, "fopen"},
    {0x401, "fclose"},
    {0x402, "fread"},
    {0x403, "fwrite"},
    {0x404, "fload"},
    {0x405, "fsave"},
    {0x406, "datetime"},
    // Sound and media
    {0x500, "midiplay"},
    {0x501, "midistop"},
    {0x502, "wave"},
    {0x503, "waveload"},
    {0x504, "waveplay"},
    {0x505, "wavestop"},
    {0x506, "wavefree"},
    {0x507, "midiswitch"},
    {0x508, "waveswitch"},
    {0x509, "cdplay"},
    {0x50A, "cdstop"},
    {0x50B, "movie"},
    {0x50C, "wavetime"},
    {0x50D, "volume"},
};

}  // namespace

// The span views the static table itself, so it stays valid for the whole run.
std::span<const BuiltinName> builtinNames() { return kNames; }

// Any integer may be passed, negative ones included; the result points at a string literal and
// never dangles.
std::string_view builtinName(std::int32_t code) {
    for (const BuiltinName& b : kNames) {
        if (b.code == code) return b.name;
    }
    return {};
}

// The match is exact and case-sensitive: "dim" gives 0x21, "Dim" gives nothing.
std::optional<std::int32_t> builtinCode(std::string_view name) {
    for (const BuiltinName& b : kNames) {
        if (b.name == name) return b.code;
    }
    // Zero cannot stand for "not found" because it is the code of goto.
    return std::nullopt;
}

}  // namespace korvex
