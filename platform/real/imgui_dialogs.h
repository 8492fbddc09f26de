#pragma once
// The real platform's dialogs: each drawn with Dear ImGui in a small SDL
// window of its own, centred on the desktop, sized to its content, in the
// dialog font.
//
// Ownership: the Platform owns it; SDL's video subsystem must be running
// while run() is. Main thread only.
#include <memory>

#include "platform/dialog.h"

namespace korvex::platform {

class DialogFont;

std::unique_ptr<Dialogs> makeImGuiDialogs(std::shared_ptr<DialogFont> font);

}  // namespace korvex::platform
