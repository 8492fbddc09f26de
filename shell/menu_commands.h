#pragma once
// The menu commands, by identifier: what choosing each item of the main
// window's menu does. Unknown identifiers do nothing.
#include <cstdint>

namespace korvex {

class Runtime;

void runMenuCommand(Runtime& runtime, std::int32_t id);

// The overlay switch and the screen settings page: the whole screen marked
// dirty and presented at once (when there is a screen).
void presentWholeScreen(Runtime& runtime);

}  // namespace korvex
