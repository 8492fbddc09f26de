// The effect row loops for processors with AVX2 (placeholder until the
// vector loops are written).
#include "graphics/effect_kernels.h"

namespace korvex {

const EffectKernels* avx2EffectKernels() { return nullptr; }

}  // namespace korvex
