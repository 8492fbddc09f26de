#include "platform/real/imgui_dialogs.h"

#include <algorithm>
#include <optional>

#include "platform/real/imgui_layer.h"

namespace korvex::platform {
namespace {

constexpr float kButtonWidth = 120.0f;
constexpr float kGroupPadding = 8.0f;

// Draws one dialog template per frame and reports what the user did.
class DialogDrawing {
public:
    explicit DialogDrawing(DialogTemplate& dialog) : dialog_(dialog) {}

    // The button pressed in this frame, if any; changed controls are
    // reported to the template's callback after the frame's controls.
    std::optional<int> draw() {
        pressed_.reset();
        changedIds_.clear();
        drawList(dialog_.controls);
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
            bool isButton = control.kind == ControlKind::button;
            if (isButton && previousWasButton) ImGui::SameLine();
            previousWasButton = isButton;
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
                if (ImGui::Checkbox(control.text.c_str(), &control.checked)) {
                    changedIds_.push_back(control.id);
                }
                break;
            case ControlKind::radio:
                if (ImGui::RadioButton(control.text.c_str(), control.checked) && !control.checked) {
                    checkRadio(siblings, control);
                    changedIds_.push_back(control.id);
                }
                break;
            case ControlKind::group: drawGroup(control); break;
            case ControlKind::text: ImGui::TextUnformatted(control.text.c_str()); break;
        }
    }

    // The default button wears a darker frame, as default buttons do.
    void drawButton(const DialogControl& control) {
        bool isDefault = control.id == dialog_.defaultButton;
        if (isDefault) {
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
            ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0, 0, 0, 1));
        }
        float width = std::max(kButtonWidth, ImGui::CalcTextSize(control.text.c_str()).x + 24.0f);
        if (ImGui::Button(control.text.c_str(), ImVec2(width, 0))) pressed_ = control.id;
        if (isDefault) {
            ImGui::PopStyleColor();
            ImGui::PopStyleVar();
        }
    }

    // A frame around the children with the caption set into its top line.
    void drawGroup(DialogControl& group) {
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
        float right = std::max(end.x, start.x + caption.x + kGroupPadding * 3) + kGroupPadding;
        float bottom = end.y + kGroupPadding / 2;
        ImU32 colour = ImGui::GetColorU32(ImGuiCol_Border);
        float captionLeft = start.x + kGroupPadding;
        float captionRight = start.x + kGroupPadding * 2 + caption.x;
        lines->AddLine(ImVec2(start.x, top), ImVec2(captionLeft, top), colour);
        lines->AddLine(ImVec2(captionRight, top), ImVec2(right, top), colour);
        lines->AddLine(ImVec2(right, top), ImVec2(right, bottom), colour);
        lines->AddLine(ImVec2(right, bottom), ImVec2(start.x, bottom), colour);
        lines->AddLine(ImVec2(start.x, bottom), ImVec2(start.x, top), colour);
        ImGui::Dummy(ImVec2(right - start.x, kGroupPadding / 2));
    }

    DialogTemplate& dialog_;
    std::optional<int> pressed_;
    std::vector<int> changedIds_;
};

void addTexts(ImGuiLayer& layer, const std::vector<DialogControl>& controls) {
    for (const DialogControl& control : controls) {
        layer.addGlyphs(control.text);
        addTexts(layer, control.children);
    }
}

class ImGuiDialogs final : public Dialogs {
public:
    int run(DialogTemplate& dialog) override {
        SDL_Window* window = SDL_CreateWindow(dialog.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, 320, 200, SDL_WINDOW_HIDDEN);
        if (!window) return dialog.defaultButton;
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            SDL_DestroyWindow(window);
            return dialog.defaultButton;
        }
        int answer = runIn(window, renderer, dialog);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        return answer;
    }

private:
    static int runIn(SDL_Window* window, SDL_Renderer* renderer, DialogTemplate& dialog) {
        ImGuiLayer layer(window, renderer);
        layer.setMinimumLayoutSize(ImVec2(2048, 2048));
        addTexts(layer, dialog.controls);
        DialogDrawing drawing(dialog);
        int frames = 0;
        auto frame = [&](const ModalFrame& keys) -> std::optional<int> {
            addTexts(layer, dialog.controls);
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::Begin("dialog", nullptr,
                         ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
            std::optional<int> answer = drawing.draw();
            fitWindow(window, ImGui::GetWindowSize(), ++frames);
            ImGui::End();
            if (keys.enterPressed) return dialog.defaultButton;
            if (keys.escapePressed) return dialog.cancelButton;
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
};

}  // namespace

std::unique_ptr<Dialogs> makeImGuiDialogs() { return std::make_unique<ImGuiDialogs>(); }

}  // namespace korvex::platform
