#pragma once
// The 21 CPU types: the name the CPU information box shows and the item of
// the CPU mode menu that selects the type (types 9 and 15-20 have none).
// Texts are UTF-8; convert them with platform::sjis where they are shown.
// The item "AMD-K5" (40053) has no action and is never checked: type 10
// comes only from detection.
#include <array>
#include <cstdint>

namespace korvex {

struct CpuType {
    const char* name;
    const char* menuItem;  // null: no menu item
    std::int32_t menuId;   // 0 without a menu item
};

constexpr std::int32_t kCpuTypeCount = 21;
extern const std::array<CpuType, kCpuTypeCount> kCpuTypes;

// The item "AMD-K5": chosen, it does nothing; it is never checked.
constexpr std::int32_t kInertCpuMenuId = 40053;

// The menu item that runs detection again.
constexpr const char* kAutoDetectMenuItem = "自動検出";
constexpr std::int32_t kAutoDetectMenuId = 40055;

}  // namespace korvex
