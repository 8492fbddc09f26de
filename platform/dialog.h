#pragma once
// Modal dialogs described as a dialog resource describes them: a caption and
// controls with ids, texts and states. The shell fills in a template, runs
// it, and reads the states the user left; how the dialog is drawn is the
// platform's business (Dear ImGui in the real platform).
//
// Ownership: the Platform owns its Dialogs for the whole run; run() borrows
// the template until it returns. Main thread only; while a dialog is open
// the caller's main loop stands still.
#include <functional>
#include <string>
#include <vector>

#include "platform/presenter.h"

namespace korvex::platform {

enum class ControlKind {
    button,    // ends the dialog with its id
    checkBox,  // `checked` toggles
    radio,     // checking one unchecks the other radios among its siblings
    group,     // a framed group of `children`, captioned with `text`
    text,      // a fixed text
    listBox,   // `items`, one of them `selected` (-1 for none)
    picture,   // `picture` at its own size
    page,      // a page of a property sheet: `children` under the tab `text`;
               // pages that follow each other share one row of tabs
};

struct DialogControl {
    ControlKind kind = ControlKind::text;
    int id = 0;        // 0 for controls nobody asks for
    std::string text;  // UTF-8
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    std::vector<DialogControl> children;  // a group's or a page's controls, in order
    std::vector<std::string> items;       // a list box's lines (UTF-8)
    int selected = -1;                    // a list box's selected line
    int visibleItems = 8;                 // a list box's height in lines
    RgbImage picture;                     // a picture's pixels
    // A page: it was shown (the first page is shown when the dialog opens);
    // only pages that were shown are applied.
    bool visited = false;
};

struct DialogTemplate {
    std::string caption;  // UTF-8
    // Laid out top to bottom; buttons that follow each other share a row.
    std::vector<DialogControl> controls;
    int defaultButton = 1;  // Enter presses it
    int cancelButton = 2;   // Escape and closing the dialog press it
    // Called after the user changed a check box, radio or list box
    // selection (its id); it may change the template (enable, check, rename
    // controls, replace a picture).
    std::function<void(DialogTemplate&, int id)> changed;
    // Called when a button is pressed, before the dialog would end; false
    // keeps it open (a property sheet's Apply). Unset: every button ends it.
    std::function<bool(DialogTemplate&, int id)> pressed;
};

// A control of `kind` with its id, text (UTF-8) and check state, the rest
// as a fresh control has it.
DialogControl makeControl(ControlKind kind, int id, std::string text, bool checked = false);
// A framed group, or a page of a property sheet, holding `children`.
DialogControl makeGroup(std::string text, std::vector<DialogControl> children);
DialogControl makePage(std::string text, std::vector<DialogControl> children);

// The control with `id` among the controls and their groups; nullptr if none.
DialogControl* findControl(std::vector<DialogControl>& controls, int id);
inline DialogControl* findControl(DialogTemplate& dialog, int id) {
    return findControl(dialog.controls, id);
}

// Checks `control`, a radio among `siblings`, and unchecks the other radios there.
void checkRadio(std::vector<DialogControl>& siblings, DialogControl& control);

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows the dialog in a window of its own (it has no owner) until one
    // of its buttons ends it; answers that button's id. The controls keep
    // the states the user left them in.
    virtual int run(DialogTemplate& dialog) = 0;
};

// Dialogs that nobody sees: each is answered at once with its default
// button, the controls as they were shown (headless runs).
class AcceptingDialogs final : public Dialogs {
public:
    int run(DialogTemplate& dialog) override { return dialog.defaultButton; }
};

}  // namespace korvex::platform
