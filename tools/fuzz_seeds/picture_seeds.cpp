// Pictures of each kind, encoded by korvex-pic's encoders from its sample
// pictures, behind the 8-byte prefix of fuzz/picture_fuzzing.h.
#include <stdexcept>
#include <string>

#include "tools/fuzz_seeds/seeds.h"
#include "tools/pic/bmp_writer.h"
#include "tools/pic/fc_encoder.h"
#include "tools/pic/fd_encoder.h"
#include "tools/pic/p8_encoder.h"
#include "tools/pic/picture_convert.h"
#include "tools/pic/sample_pictures.h"

namespace korvex::fuzz_seeds {
namespace {

using pic::Image;

// With the default Prefix a picture of this size lies at (2, 2) in a 24 x 16 frame: columns 2 to
// 21 and rows 2 to 13, so nothing is cut off.
constexpr int kWidth = 20, kHeight = 12;

// The loader parameters in front of each picture.
struct Prefix {
    // Written less one, so 1 to 64 become the bytes 0 to 63.
    int frameWidth = 24, frameHeight = 16;  // 1..64
    int x = 2, y = 2;                       // signed bytes
    int paletteFirst = 10, paletteCount = 200;
    bool freshLoad = true;
    // Has two bits in the flag byte, so it must stay within 0 to 3; a 4 would set the bit of
    // repairCheckByte instead.
    int translucencyMode = 0;
    bool repairCheckByte = false;
    bool lowerCaseKind = false;  // "Fc" and "Fd" instead of "FC" and "FD"
};

// Puts the eight parameter bytes in front of a picture that reads back without error. The
// parameters themselves are not checked, just cut to a byte: x = -5 is written as 251.
Bytes withPrefix(const Prefix& p, const Bytes& file) {
    // The loader reads its own file back as the check that it is one.
    std::string error;
    if (!pic::readPicture(file, error)) throw std::runtime_error("picture seed: " + error);
    SeedInput in;
    in.byte(p.frameWidth - 1).byte(p.frameHeight - 1).byte(p.x).byte(p.y);
    in.byte(p.paletteFirst).byte(p.paletteCount);
    // Bit 0 is freshLoad, bits 1 and 2 the mode, bit 3 the repair. The defaults give 1, mode 1
    // gives 3, and the default with repair gives 9.
    in.byte((p.freshLoad ? 1 : 0) | p.translucencyMode << 1 | (p.repairCheckByte ? 8 : 0));
    in.byte(p.lowerCaseKind ? 1 : 0);
    return in.append(file).take();
}

Image colour(bool alpha, std::uint32_t seed) {
    return pic::samplePicture({kWidth, kHeight, alpha, 5, seed});
}

}  // namespace

void addPictureSeeds(Corpus& corpus) {
    // Shared by the 8-bit bmp and 8p seeds, so that the plain and the translucent one of each pair
    // differ in their prefix alone.
    const Image indexed = pic::sampleIndexedPicture(kWidth, kHeight, 3);
    Prefix clipped;
    // A 20 x 12 picture at (-5, -3) covers columns -5 to 14 and rows -3 to 8, so it overhangs this
    // 12 x 9 frame on the left, right and top.
    clipped.frameWidth = 12, clipped.frameHeight = 9, clipped.x = -5, clipped.y = -3;
    clipped.freshLoad = false;
    Prefix translucent;
    translucent.translucencyMode = 1, translucent.paletteFirst = 0, translucent.paletteCount = 255;

    Seeds& bmp = corpus["bmp"];
    bmp["bmp8"] = withPrefix({}, pic::encodeBmp(indexed, 8));
    bmp["bmp8_translucent"] = withPrefix(translucent, pic::encodeBmp(indexed, 8));
    bmp["bmp24"] = withPrefix({}, pic::encodeBmp(colour(false, 1), 24));
    bmp["bmp24_clipped"] = withPrefix(clipped, pic::encodeBmp(colour(false, 2), 24));
    bmp["bmp32_alpha"] = withPrefix({}, pic::encodeBmp(colour(true, 3), 32));

    Seeds& p8 = corpus["8p"];
    p8["p8"] = withPrefix({}, pic::encode8p(indexed));
    p8["p8_translucent"] = withPrefix(translucent, pic::encode8p(indexed));
    // Being 9 x 30, this one reaches from row -3 to 26 and overhangs the bottom edge, which the 20
    // x 12 pictures do not.
    p8["p8_clipped"] = withPrefix(clipped, pic::encode8p(pic::sampleIndexedPicture(9, 30, 4)));

    pic::FcOptions rowsOff{false, pic::DifferenceRows::off};
    pic::FcOptions rowsOn{false, pic::DifferenceRows::on};
    Seeds& fc = corpus["fc"];
    fc["fc24"] = withPrefix({}, pic::encodeFc(colour(false, 1), rowsOff));
    fc["fc24_rows"] = withPrefix({}, pic::encodeFc(colour(false, 1), rowsOn));
    fc["fc32_alpha"] = withPrefix({}, pic::encodeFc(colour(true, 3), rowsOff));
    fc["fc24_clipped"] = withPrefix(clipped, pic::encodeFc(colour(false, 2), rowsOn));
    Prefix checked;
    checked.lowerCaseKind = true, checked.repairCheckByte = true;
    fc["fc_check"] = withPrefix(checked, pic::encodeFc(colour(false, 5), {true}));

    Seeds& fd = corpus["fd"];
    fd["fd24"] = withPrefix({}, pic::encodeFd(colour(false, 1)));
    fd["fd32_alpha"] = withPrefix({}, pic::encodeFd(colour(true, 3)));
    fd["fd24_clipped"] = withPrefix(clipped, pic::encodeFd(colour(false, 2)));
    Prefix lower;
    lower.lowerCaseKind = true;
    fd["fd_lower_case"] = withPrefix(lower, pic::encodeFd(colour(false, 6)));
}

}  // namespace korvex::fuzz_seeds
