// CPU time of the UI and input pass for a typical in-level HUD: stick, action buttons with
// captions, health and star bars, labels. One finger drags the stick every frame.
#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/ImGuiSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScene.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cmath>
#include <string>

namespace {

// Builds a game HUD out of scene objects and times two passes over it separately: input and
// drawing. Hud creates its elements through widget(), which gives each one a rectangle pinned to a
// single point of its parent. The input benchmark holds one synthetic finger on the stick and
// moves it in a circle, running the input system's begin and end around the UI's hit testing. The
// draw benchmark needs no finger: it lays out the same HUD and writes it to ImGui's background
// draw list.
GameObject& widget(Scene& scene, Transform& parent, const std::string& name, Vec2 anchor, Vec2 position,
                   Vec2 size) {
    GameObject& g = scene.create_object(name, &parent);
    UiRect& r = g.add_component<UiRect>();
    // Equal anchors make a point rather than a stretched area, so `size` is the element's own size
    // and `position` its offset from that point. Anchor (1, 0) with position (-120, 120) is thus
    // up and to the left of the lower right corner.
    r.anchor_min = r.anchor_max = anchor;
    r.position = position;
    r.size = size;
    return g;
}

struct Hud {
    Scene scene;
    Hud() {
        scene.begin();
        GameObject& root = scene.create_object("HUD");
        root.add_component<Canvas>();
        Transform& t = root.transform();
        GameObject& stick = widget(scene, t, "Stick", Vec2(0.0f), Vec2(200.0f, 200.0f), Vec2(240.0f));
        stick.add_component<Image>().fill_method = FillMethod::Radial;
        Joystick& j = stick.add_component<Joystick>();
        // The knob is a child of the stick, anchored at its middle, so offsets are measured from
        // the stick's centre. A corner radius of 45 on a 90-unit square makes it a circle.
        GameObject& knob = widget(scene, stick.transform(), "Knob", Vec2(0.5f), Vec2(0.0f), Vec2(90.0f));
        knob.add_component<Panel>().corner_radius = 45.0f;
        j.handle = Ref<GameObject>(&knob);
        const char* buttons[] = {"Jump",         "Sprint",       "kick",   "GroundPunch",
                                 "GroundPunch1", "GroundPunch2", "Crouch", "Fire"};
        for (int i = 0; i < 8; ++i) {
            // Two rows of four, counted leftwards and upwards from the lower right corner. Button
            // 0 is at (-120, 120); button 5 has column 1 and row 1, which gives (-250, 250).
            const Vec2 at(-120.0f - 130.0f * (i % 4), 120.0f + 130.0f * (i / 4));
            GameObject& b = widget(scene, t, buttons[i], Vec2(1.0f, 0.0f), at, Vec2(110.0f));
            b.add_component<Panel>().corner_radius = 55.0f;
            b.add_component<TouchButton>().button_name = buttons[i];
            GameObject& caption =
                widget(scene, b.transform(), "Caption", Vec2(0.5f), Vec2(0.0f), Vec2(110.0f, 40.0f));
            Label& l = caption.add_component<Label>();
            l.text = buttons[i];
            l.font_size = 20.0f;
            l.bold = true;
        }
        widget(scene, t, "Health", Vec2(0.0f, 1.0f), Vec2(170.0f, -30.0f), Vec2(300.0f, 24.0f))
            .add_component<Image>()
            .fill_method = FillMethod::Horizontal;
        for (int i = 0; i < 5; ++i) {
            // The offsets run -100, -50, 0, 50, 100, so the five stars sit centred on the anchor.
            widget(scene, t, "Star", Vec2(0.5f, 1.0f), Vec2(-100.0f + 50.0f * i, -30.0f), Vec2(40.0f))
                .add_component<Image>();
        }
        widget(scene, t, "StarBar", Vec2(0.5f, 1.0f), Vec2(0.0f, -70.0f), Vec2(260.0f, 12.0f))
            .add_component<Image>()
            .fill_method = FillMethod::Horizontal;
        Label& points = widget(scene, t, "Points", Vec2(0.5f, 1.0f), Vec2(0.0f, -100.0f), Vec2(600.0f, 30.0f))
                            .add_component<Label>();
        points.text = "Required points to finishlevel 120 / 400";
        Label& mission = widget(scene, t, "Mission", Vec2(0.5f), Vec2(0.0f, 200.0f), Vec2(500.0f, 80.0f))
                             .add_component<Label>();
        mission.text = "Be the Monster Hero and Destroy All Helicopters";
        mission.wrap = true;
        GameObject& pause = widget(scene, t, "Pause", Vec2(1.0f), Vec2(-60.0f, -60.0f), Vec2(80.0f));
        pause.add_component<Panel>();
        pause.add_component<Button>();
    }
};

// SDL gives touch positions as fractions of the window from 0 to 1, so callers divide pixels by
// the screen size. The finger id is the same for every event, which ties the later motions to the
// first touch.
SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Step 1 of a frame: input bindings, one finger event, layout, hit tests and delivery.
void BM_UiInputPass(benchmark::State& state) {
    Log::set_echo(false);
    // The same 1280 by 720 that the touch fractions below are divided by; with another size the
    // finger would miss the stick.
    Screen::set_size(Vec2(1280.0f, 720.0f));
    VirtualInput::reset();
    Hud hud;
    InputSystem input(false);
    // The touch goes down once, before the loop, and is never lifted, so each iteration measures a
    // drag in progress. Touch y counts from the top while the HUD counts from the bottom: 520 of
    // 720 is 200 from the bottom, the centre of the stick.
    input.handle_event(finger(SDL_FINGERDOWN, 200.0f / 1280.0f, 520.0f / 720.0f));
    int i = 0;
    for (auto _ : state) {
        // At 0.1 rad a frame, a full circle takes about 63 frames. The 80-pixel radius keeps the
        // finger off the centre, so the stick is deflected throughout; at a = 0 it is at (280,
        // 520).
        const float a = 0.1f * static_cast<float>(i++);
        input.handle_event(finger(SDL_FINGERMOTION, (200.0f + 80.0f * std::cos(a)) / 1280.0f,
                                  (520.0f + 80.0f * std::sin(a)) / 720.0f));
        input.begin_frame(1.0f / 60.0f);
        UiSystem::handle_input(hud.scene);
        input.end_frame();
        // Reading the axis uses the result of the pass and keeps the compiler from dropping the
        // read.
        benchmark::DoNotOptimize(VirtualInput::axis("Horizontal"));
    }
}
BENCHMARK(BM_UiInputPass);

// The draw pass: layout at the display size and the widgets into ImGui's draw list.
void BM_UiDrawPass(benchmark::State& state) {
    Log::set_echo(false);
    ImGuiSetup::ensure();
    // ImGui requires a valid display size before NewFrame; it matches the size passed to layout()
    // below.
    ImGui::GetIO().DisplaySize = ImVec2(1280.0f, 720.0f);
    Hud hud;
    UiScene& ui = hud.scene.extension<UiScene>();
    for (auto _ : state) {
        ImGui::NewFrame();
        ui.layout(Vec2(1280.0f, 720.0f));
        ui.draw(*ImGui::GetBackgroundDrawList());
        benchmark::DoNotOptimize(ImGui::GetBackgroundDrawList()->VtxBuffer.Size);
        // Closes the frame without ImGui::Render(), so the timing covers filling the draw list but
        // no final draw data and no GPU work. NewFrame and EndFrame must stay paired in each
        // iteration.
        ImGui::EndFrame();
    }
}
BENCHMARK(BM_UiDrawPass);

} // namespace
