#include "platform/dialog.h"

namespace korvex::platform {

DialogControl* findControl(std::vector<DialogControl>& controls, int id) {
    for (DialogControl& control : controls) {
        if (control.id == id && id != 0) return &control;
        if (DialogControl* inner = findControl(control.children, id)) return inner;
    }
    return nullptr;
}

void checkRadio(std::vector<DialogControl>& siblings, DialogControl& control) {
    for (DialogControl& other : siblings) {
        if (other.kind == ControlKind::radio) other.checked = false;
    }
    control.checked = true;
}

}  // namespace korvex::platform
