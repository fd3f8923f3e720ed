#include "platform/ui/UiSystem.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/ImGuiSetup.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiScene.h"

#include <imgui.h>
#include <imgui_internal.h>

void UiSystem::begin_frame(float /*real_dt*/) {
    if (Scene* scene = SceneManager::active_scene()) {
        handle_input(*scene);
    } else {
        VirtualInput::clear_pointer_events();
    }
}

void UiSystem::handle_input(Scene& scene) {
    UiScene& ui = scene.extension<UiScene>();
    ui.layout(Screen::size());
    // By index: a handler may push further events (none do today), and they are handled too.
    for (std::size_t i = 0; i < VirtualInput::pointer_events().size(); ++i) {
        const PointerEvent e = VirtualInput::pointer_events()[i];
        ui.handle_pointer(e);
        // A press can change what is shown (a button opening a dialog): the next press of the
        // same frame meets the new layout.
        if (e.kind != PointerEvent::Kind::Move) ui.layout(Screen::size());
    }
    VirtualInput::clear_pointer_events();
    for (int c = 0; c < static_cast<int>(NavCommand::Count); ++c) {
        if (VirtualInput::nav_pressed(static_cast<NavCommand>(c))) ui.navigate(static_cast<NavCommand>(c));
    }
}

void UiSystem::render(Scene& scene) {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context || !context->WithinFrameScope) return;
    if (ImGuiSetup::ready()) Label::set_fonts(ImGuiSetup::regular(), ImGuiSetup::bold());
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    UiScene& ui = scene.extension<UiScene>();
    ui.layout(display.x > 0.0f && display.y > 0.0f ? Vec2(display.x, display.y) : Screen::size());
    ui.draw(*ImGui::GetBackgroundDrawList());
}
