/*
 * Builds dialog controls and finds or checks them in their tree. makeGroup() and makePage() build
 * on makeControl() with id 0, which findControl() never matches, so a search passes over the frame
 * itself but still enters its children.
 */
#include "platform/dialog.h"

namespace korvex::platform {

DialogControl makeControl(ControlKind kind, int id, std::string text, bool checked) {
    DialogControl c;
    c.kind = kind;
    c.id = id;
    c.text = std::move(text);
    c.checked = checked;
    return c;
}

DialogControl makeGroup(std::string text, std::vector<DialogControl> children) {
    DialogControl c = makeControl(ControlKind::group, 0, std::move(text));
    c.children = std::move(children);
    return c;
}

DialogControl makePage(std::string text, std::vector<DialogControl> children) {
    DialogControl c = makeControl(ControlKind::page, 0, std::move(text));
    c.children = std::move(children);
    return c;
}

// Searches depth first, so of two controls with the same id the earlier wins. The pointer lasts
// only until a vector holding the control reallocates.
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
    // Set last, because the loop above clears `control` too when it is among the siblings.
    control.checked = true;
}

}  // namespace korvex::platform
