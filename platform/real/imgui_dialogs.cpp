/*
 * Shows a dialog template modally in an SDL window of its own, drawn with Dear ImGui. run() makes
 * the window and a software renderer, and runIn() hands runModal() a function that draws one frame
 * and returns a button's id once there is an answer. Every frame draws the controls anew from the
 * template and writes the user's changes straight back into it, so the template is the dialog's
 * state. Groups and pages hold controls of their own, which are drawn by recursion.
 */
#include "platform/real/imgui_dialogs.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/real/imgui_layer.h"

namespace korvex::platform {
namespace {

constexpr float kButtonWidth = 120.0f;
constexpr float kGroupPadding = 8.0f;
constexpr float kListWidth = 280.0f;
constexpr float kRowGap = 4.0f;

// The textures of a dialog's pictures, made again when a picture changes.
class PictureTextures {
public:
    explicit PictureTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    // The textures belong to the renderer and must go before it does. This holds because the
    // object lives inside runIn(), which returns before run() destroys the renderer.
    ~PictureTextures() {
        for (auto& [control, made] : made_)
            SDL_DestroyTexture(made.texture);
    }
    // A copy would destroy the same textures a second time.
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    SDL_Texture* textureFor(const DialogControl& control) {
        Made& made = made_[&control];
        const RgbImage& picture = control.picture;
        // The whole pixel content is compared, so a picture changed in place is noticed. The width
        // is needed too: six pixels can be 3 by 2 or 2 by 3. With equal pixels and width the
        // height follows.
        if (made.texture && made.pixels == picture.pixels && made.width == picture.width) {
            return made.texture;
        }
        if (made.texture) SDL_DestroyTexture(made.texture);
        // SDL's RGB888 takes four bytes per pixel, the top one unused, which matches 0x00RRGGBB;
        // hence the row length of width * 4 below.
        made.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                         SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
        if (made.texture) {
            SDL_UpdateTexture(made.texture, nullptr, picture.pixels.data(), picture.width * 4);
        }
        made.pixels = picture.pixels;
        made.width = picture.width;
        // Null when SDL could not make the texture; the next frame then tries again, since the
        // test above needs a texture.
        return made.texture;
    }

private:
    struct Made {
        SDL_Texture* texture = nullptr;
        std::vector<std::uint32_t> pixels;
        std::int32_t width = 0;
    };
    SDL_Renderer* renderer_;
    std::map<const DialogControl*, Made> made_;
};

// Draws one dialog template per frame and reports what the user did.
class DialogDrawing {
public:
    DialogDrawing(DialogTemplate& dialog, SDL_Renderer* renderer)
        : dialog_(dialog), pictures_(renderer) {}

    // The button pressed in this frame, if any; changed controls are
    // reported to the template's callback after the frame's controls.
    std::optional<int> draw() {
        pressed_.reset();
        changedIds_.clear();
        drawList(dialog_.controls);
        // The callbacks wait until all controls are drawn, because drawList() and its helpers hold
        // references into the control vectors, which a callback that alters the template could
        // make invalid.
        for (int id : changedIds_) {
            if (dialog_.changed) dialog_.changed(dialog_, id);
        }
        return pressed_;
    }

private:
    void drawList(std::vector<DialogControl>& controls) {
        bool previousWasButton = false;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            DialogControl& control = controls[i];
            if (!control.visible) continue;
            if (control.kind == ControlKind::page) {
                // drawPages() returns the index after the last page, and the loop adds one itself:
                // for pages at 0 to 2 it returns 3, i becomes 2 and the loop goes on at 3.
                i = drawPages(controls, i) - 1;
                previousWasButton = false;
                continue;
            }
            bool isButton = control.kind == ControlKind::button;
            // Buttons that follow each other share a line. A hidden control between them is
            // skipped before this point and does not break the row.
            if (isButton && previousWasButton) ImGui::SameLine();
            // A row of buttons stands apart from the controls above it.
            if (isButton && !previousWasButton && i > 0) ImGui::Dummy(ImVec2(0, kRowGap));
            previousWasButton = isButton;
            // ImGui tells widgets apart by their label and the ID stack; the index keeps two
            // controls with the same caption separate.
            ImGui::PushID(static_cast<int>(i));
            ImGui::BeginDisabled(!control.enabled);
            drawControl(controls, control);
            ImGui::EndDisabled();
            ImGui::PopID();
        }
    }

    void drawControl(std::vector<DialogControl>& siblings, DialogControl& control) {
        switch (control.kind) {
            case ControlKind::button: drawButton(control); break;
            case ControlKind::checkBox:
                // ImGui flips `checked` itself, so only the change is left to record.
                if (ImGui::Checkbox(control.text.c_str(), &control.checked)) {
                    changedIds_.push_back(control.id);
                }
                break;
            case ControlKind::radio:
                // ImGui also returns true for a click on the button that is already chosen; the
                // second test keeps that from being reported as a change.
                if (ImGui::RadioButton(control.text.c_str(), control.checked) && !control.checked) {
                    checkRadio(siblings, control);
                    changedIds_.push_back(control.id);
                }
                break;
            case ControlKind::group: drawGroup(control); break;
            case ControlKind::text: ImGui::TextUnformatted(control.text.c_str()); break;
            case ControlKind::listBox: drawListBox(control); break;
            case ControlKind::picture:
                if (SDL_Texture* texture = pictures_.textureFor(control)) {
                    ImGui::Image(static_cast<ImTextureID>(texture),
                                 ImVec2(static_cast<float>(control.picture.width),
                                        static_cast<float>(control.picture.height)));
                }
                break;
            case ControlKind::page: break;  // drawn with its neighbours by drawPages
        }
    }

    // The pages from `first` on that follow each other, as one row of tabs;
    // the index after the last of them.
    std::size_t drawPages(std::vector<DialogControl>& controls, std::size_t first) {
        std::size_t end = first;
        while (end < controls.size() && controls[end].kind == ControlKind::page)
            ++end;
        if (ImGui::BeginTabBar("pages")) {
            for (std::size_t i = first; i < end; ++i) {
                DialogControl& page = controls[i];
                ImGui::PushID(static_cast<int>(i));
                // True only for the tab now open, so just that page's children are drawn and only
                // it is marked as visited. EndTabItem() belongs to this case alone, PopID() to
                // both.
                if (ImGui::BeginTabItem(page.text.c_str())) {
                    page.visited = true;
                    float top = ImGui::GetCursorPosY();
                    drawList(page.children);
                    // Every page is as tall as the tallest one shown so far,
                    // so that the sheet keeps its size and its buttons stay
                    // where they are when another page is chosen.
                    tallestPage_ = std::max(tallestPage_, ImGui::GetCursorPosY() - top);
                    // After a page 200 high, one of 120 still moves the cursor to top + 200.
                    ImGui::SetCursorPosY(top + tallestPage_);
                    ImGui::EndTabItem();
                }
                ImGui::PopID();
            }
            ImGui::EndTabBar();
        }
        return end;
    }

    // The selection follows the keyboard's focus as well as the mouse.
    void drawListBox(DialogControl& list) {
        // A list that asks for no visible lines still gets one.
        float lines = static_cast<float>(std::max(list.visibleItems, 1));
        ImVec2 size(kListWidth, lines * ImGui::GetTextLineHeightWithSpacing() + 4);
        if (!ImGui::BeginListBox("##list", size)) return;
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            int index = static_cast<int>(i);
            bool selected = index == list.selected;
            ImGui::PushID(index);
            bool chosen = ImGui::Selectable(list.items[i].c_str(), selected);
            // Done only until a list has been drawn once; in every frame it would pull the list
            // back whenever the user scrolls away.
            if (selected && scrollToSelection_) ImGui::SetScrollHereY();
            // Arrow keys move ImGui's focus without choosing anything, so focus on another line
            // counts as a choice. The line already selected is left out, or it would report a
            // change in every frame.
            if ((chosen || (ImGui::IsItemFocused() && !selected)) && !selected) {
                list.selected = index;
                changedIds_.push_back(list.id);
            }
            ImGui::PopID();
        }
        scrollToSelection_ = false;
        ImGui::EndListBox();
    }

    // The default button wears a darker frame, as default buttons do.
    void drawButton(const DialogControl& control) {
        bool isDefault = control.id == dialog_.defaultButton;
        if (isDefault) {
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
            ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0, 0, 0, 1));
        }
        // Long captions widen the button: a text 150 wide gives 174, a short one stays at 120. The
        // height of 0 leaves that to ImGui.
        float width = std::max(kButtonWidth, ImGui::CalcTextSize(control.text.c_str()).x + 24.0f);
        if (ImGui::Button(control.text.c_str(), ImVec2(width, 0))) pressed_ = control.id;
        if (isDefault) {
            ImGui::PopStyleColor();
            ImGui::PopStyleVar();
        }
    }

    // A frame around the children with the caption set into its top line.
    void drawGroup(DialogControl& group) {
        // The frame can only be drawn after the children, when their extent is known. BeginGroup()
        // and EndGroup() make caption and children one item, whose lower right corner
        // GetItemRectMax() then gives.
        ImDrawList* lines = ImGui::GetWindowDrawList();
        ImVec2 start = ImGui::GetCursorScreenPos();
        ImVec2 caption = ImGui::CalcTextSize(group.text.c_str());
        ImGui::BeginGroup();
        ImGui::SetCursorScreenPos(ImVec2(start.x + kGroupPadding * 1.5f, start.y));
        ImGui::TextUnformatted(group.text.c_str());
        ImGui::Indent(kGroupPadding * 1.5f);
        drawList(group.children);
        ImGui::Unindent(kGroupPadding * 1.5f);
        ImGui::EndGroup();
        ImVec2 end = ImGui::GetItemRectMax();
        float top = start.y + caption.y / 2;
        // At least as wide as the caption needs, so the top line goes on to its right even when
        // the children are narrower.
        float right = std::max(end.x, start.x + caption.x + kGroupPadding * 3) + kGroupPadding;
        float bottom = end.y + kGroupPadding / 2;
        ImU32 colour = ImGui::GetColorU32(ImGuiCol_Border);
        // The top line leaves a gap for the caption. For a caption 50 wide it runs from 8 to 66
        // past the start, while the text covers 12 to 62, so 4 stay free on each side.
        float captionLeft = start.x + kGroupPadding;
        float captionRight = start.x + kGroupPadding * 2 + caption.x;
        lines->AddLine(ImVec2(start.x, top), ImVec2(captionLeft, top), colour);
        lines->AddLine(ImVec2(captionRight, top), ImVec2(right, top), colour);
        lines->AddLine(ImVec2(right, top), ImVec2(right, bottom), colour);
        lines->AddLine(ImVec2(right, bottom), ImVec2(start.x, bottom), colour);
        lines->AddLine(ImVec2(start.x, bottom), ImVec2(start.x, top), colour);
        // Lines in the draw list take no room in the layout. This empty item reserves the frame's
        // width and some space below it, so the automatic window size includes the border.
        ImGui::Dummy(ImVec2(right - start.x, kGroupPadding / 2));
    }

    DialogTemplate& dialog_;
    PictureTextures pictures_;
    std::optional<int> pressed_;
    std::vector<int> changedIds_;
    bool scrollToSelection_ = true;  // the selected line is in view when the dialog opens
    float tallestPage_ = 0;
};

// Registers the glyphs of every caption and list item, down through groups and pages, whether
// visible or not.
void addTexts(ImGuiLayer& layer, const std::vector<DialogControl>& controls) {
    for (const DialogControl& control : controls) {
        layer.addGlyphs(control.text);
        for (const std::string& item : control.items)
            layer.addGlyphs(item);
        addTexts(layer, control.children);
    }
}

// The first page is shown when the dialog opens.
void markFirstPage(std::vector<DialogControl>& controls) {
    for (DialogControl& control : controls) {
        if (control.kind == ControlKind::page) {
            control.visited = true;
            return;
        }
    }
}

class ImGuiDialogs final : public Dialogs {
public:
    explicit ImGuiDialogs(std::shared_ptr<DialogFont> font) : font_(std::move(font)) {}

    int run(DialogTemplate& dialog) override {
        SDL_Window* window = SDL_CreateWindow(dialog.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, 320, 200, SDL_WINDOW_HIDDEN);
        // Without a window or renderer nothing is shown, and the default button counts as the
        // answer, without asking the template's `pressed` callback.
        if (!window) return dialog.defaultButton;
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            SDL_DestroyWindow(window);
            return dialog.defaultButton;
        }
        int answer = runIn(window, renderer, *font_, dialog);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        return answer;
    }

private:
    static int runIn(SDL_Window* window, SDL_Renderer* renderer, DialogFont& font,
                     DialogTemplate& dialog) {
        ImGuiLayer layer(window, renderer, font);
        layer.setMinimumLayoutSize(ImVec2(2048, 2048));
        addTexts(layer, dialog.controls);
        markFirstPage(dialog.controls);
        DialogDrawing drawing(dialog, renderer);
        int frames = 0;
        auto frame = [&](const ModalFrame& keys) -> std::optional<int> {
            // Repeated in each frame because a callback may have put new texts into the template
            // since the last one.
            addTexts(layer, dialog.controls);
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::Begin("dialog", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
            std::optional<int> answer = drawing.draw();
            // Must stand between Begin() and End(), as GetWindowSize() speaks of the current ImGui
            // window.
            fitWindow(window, ImGui::GetWindowSize(), ++frames);
            ImGui::End();
            // Keys override a button clicked in the same frame, and Escape wins over Enter.
            if (keys.enterPressed) answer = dialog.defaultButton;
            if (keys.escapePressed) answer = dialog.cancelButton;
            // The template may refuse an answer: when `pressed` returns false the dialog stays
            // open. Without that callback every answer is accepted.
            if (answer && dialog.pressed && !dialog.pressed(dialog, *answer)) return std::nullopt;
            return answer;
        };
        return runModal(layer, dialog.cancelButton, frame);
    }

    // The window takes the size of the content once ImGui has laid it out
    // (the second frame) and only then appears, centred.
    static void fitWindow(SDL_Window* window, ImVec2 content, int frame) {
        if (frame < 2) return;
        int width = static_cast<int>(content.x), height = static_cast<int>(content.y);
        int oldWidth = 0, oldHeight = 0;
        SDL_GetWindowSize(window, &oldWidth, &oldHeight);
        bool hidden = (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) != 0;
        // When the content changes size later, for example from 400 to 500 wide, the window is
        // resized but not centred again, so it stays where the user has moved it.
        if (width != oldWidth || height != oldHeight) {
            SDL_SetWindowSize(window, width, height);
            if (hidden)
                SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        if (hidden) {
            SDL_ShowWindow(window);
            SDL_RaiseWindow(window);
        }
    }

    std::shared_ptr<DialogFont> font_;
};

}  // namespace

std::unique_ptr<Dialogs> makeImGuiDialogs(std::shared_ptr<DialogFont> font) {
    return std::make_unique<ImGuiDialogs>(std::move(font));
}

}  // namespace korvex::platform
