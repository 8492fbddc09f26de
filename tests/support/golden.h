#pragma once
// Golden pictures: a scene's final screen compared with a stored picture in
// tests/golden/. A missing picture, or any with KORVEX_UPDATE_GOLDEN=1 set,
// is written instead and the test fails, so that each new picture is looked
// at before it is kept.
#include <functional>
#include <optional>
#include <string>

#include "platform/presenter.h"

namespace korvex {
class Runtime;
}

namespace korvex::testing {

// Runs the assembled source as autoexec headless to its end (with the demo's
// system font picture); the screen as last presented. Any box fails the test.
// `prepare` runs on the new runtime before the script starts.
std::optional<platform::RgbImage> runGoldenScene(const std::string& source,
                                                 const std::function<void(Runtime&)>& prepare = {});

// Compares with tests/golden/NAME.png, or writes it (see above).
void compareWithGolden(const std::string& name, const platform::RgbImage& shot);

}  // namespace korvex::testing
