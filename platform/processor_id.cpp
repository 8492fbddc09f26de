/*
 * Asks cpuid leaf 0 for the vendor and the highest leaf, then leaf 1, if it exists, for signature
 * and features; fields not read keep their zeros.
 */
#include "platform/processor_id.h"

#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace korvex::platform {

ProcessorId identifyProcessor() {
    ProcessorId id;
#if defined(__i386__) || defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    // __get_cpuid_max tests the identification flag first; 0 when it is missing.
    if (__get_cpuid_max(0, nullptr) == 0) return id;
    __cpuid(0, a, b, c, d);
    id.hasIdInstruction = true;
    // The vendor text lies in ebx, edx, ecx in that order; the thirteenth byte stays the zero
    // terminator.
    std::memcpy(id.vendor.data(), &b, 4);
    std::memcpy(id.vendor.data() + 4, &d, 4);
    std::memcpy(id.vendor.data() + 8, &c, 4);
    if (a >= 1) {
        __cpuid(1, a, b, c, d);
        id.signature = a;
        id.features = d;
    }
#endif
    return id;
}

}  // namespace korvex::platform
