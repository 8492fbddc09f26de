#pragma once
// Script tasks and the main loop. Tasks run cooperatively: in every turn in
// which the root task is due, one pass walks the run list and runs each due
// task step by step until it waits for a time or for the next frame.
#include <cstdint>
#include <string_view>

namespace korvex {

struct Engine;

// Makes the root task in slot 0 and loads obj\NAME.o into it; false (and no
// task) when the file cannot be read.
bool startRootTask(Engine& engine, std::string_view name);

// One turn of the main loop: statistics sample, message pump, a pass over the
// tasks when the root is due, one screen update, the mouse position. Returns
// false, after closing the main window, when the program must end: the root
// task is gone or quitState is set.
bool runTurn(Engine& engine);

}  // namespace korvex
