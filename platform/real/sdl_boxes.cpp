// Message boxes through SDL's own box windows.
#include <iostream>
#include <string>
#include <vector>

#include "platform/real/sdl_real.h"

namespace korvex::platform {
namespace {

// SDL's boxes draw a tab as a box; the texts' tabs indent, so they become
// four spaces.
std::string expandTabs(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\t') {
            out += "    ";
        } else {
            out += c;
        }
    }
    return out;
}

class SdlBoxes final : public MessageBoxes {
public:
    explicit SdlBoxes(std::shared_ptr<SdlVideo> video) : video_(std::move(video)) {}

    BoxAnswer show(BoxKind kind, BoxButtons buttons, std::string_view caption,
                   std::string_view text) override {
        // The first button answers Enter, the last one Escape.
        std::vector<SDL_MessageBoxButtonData> data;
        auto add = [&](BoxAnswer answer, const char* label) {
            data.push_back({0, static_cast<int>(answer), label});
        };
        switch (buttons) {
            case BoxButtons::ok: add(BoxAnswer::ok, "OK"); break;
            case BoxButtons::okCancel:
                add(BoxAnswer::ok, "OK");
                add(BoxAnswer::cancel, "キャンセル");
                break;
            case BoxButtons::yesNo:
            case BoxButtons::yesNoCancel:
                add(BoxAnswer::yes, "はい");
                add(BoxAnswer::no, "いいえ");
                if (buttons == BoxButtons::yesNoCancel) add(BoxAnswer::cancel, "キャンセル");
                break;
        }
        data.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        data.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        std::string captionText(caption), bodyText = expandTabs(text);
        SDL_MessageBoxData box{};
        box.flags = kind == BoxKind::warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
        // Centred on the display (SDL places child boxes off the parent),
        // except over a full-screen window, which must not hide it.
        box.window = video_->fullScreen() ? video_->window() : nullptr;
        box.title = captionText.c_str();
        box.message = bodyText.c_str();
        box.numbuttons = static_cast<int>(data.size());
        box.buttons = data.data();
        int pressed = -1;
        if (SDL_ShowMessageBox(&box, &pressed) != 0) {
            // No box could be shown: the message still reaches the terminal.
            std::cerr << "korvex: " << captionText << ": " << bodyText << "\n";
            return defaultAnswer(buttons);
        }
        // A box closed without a button answers as Escape does.
        if (pressed < 0) pressed = data.back().buttonid;
        video_->repaint();
        return static_cast<BoxAnswer>(pressed);
    }

private:
    std::shared_ptr<SdlVideo> video_;
};

}  // namespace

std::unique_ptr<MessageBoxes> makeSdlBoxes(std::shared_ptr<SdlVideo> video) {
    return std::make_unique<SdlBoxes>(std::move(video));
}

}  // namespace korvex::platform
