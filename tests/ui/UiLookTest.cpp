// Camera look and the widgets: a drag turns the camera only when its press missed every widget.
#include "UiFixture.h"

#include "platform/input/InputSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TouchButton.h"

namespace {

constexpr float k_dt = 1.0f / 60.0f;

class UiLookTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        input.touch_look_sensitivity = 1.0f;
        stick = &widget("stick", Vec2(-450.0f, -200.0f), Vec2(200.0f, 200.0f)).add_component<Joystick>();
        widget("jump", Vec2(450.0f, -200.0f), Vec2(120.0f, 120.0f)).add_component<TouchButton>();
        widget("panel", Vec2(-450.0f, 250.0f), Vec2(300.0f, 100.0f)).add_component<Panel>();
        widget("caption", Vec2(0.0f, 250.0f), Vec2(300.0f, 100.0f)).add_component<Label>().text = "SCORE";
    }

    /// One frame: the input pass over these finger events, then the UI.
    void frame(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) input.handle_event(e);
        input.begin_frame(k_dt);
        handle();
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, Vec2 at, Vec2 moved = Vec2(0.0f)) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / Screen::width();
        e.tfinger.y = at.y / Screen::height();
        e.tfinger.dx = moved.x / Screen::width();
        e.tfinger.dy = moved.y / Screen::height();
        return e;
    }
    static float look_x() { return VirtualInput::axis("Mouse X"); }

    InputSystem input{false};
    Joystick* stick = nullptr;
};

TEST_F(UiLookTest, OnlyDragsThatStartOffTheWidgetsLook) {
    struct Case {
        Vec2 start;
        bool looks;
        const char* why;
    };
    const Case cases[] = {
        {at(0.0f, 0.0f), true, "open screen"},
        {at(0.0f, 250.0f), true, "a label lets pointers through"},
        {at(-450.0f, -200.0f), false, "the stick"},
        {at(450.0f, -200.0f), false, "an on-screen button"},
        {at(-450.0f, 250.0f), false, "a panel catches the press though nothing handles it"},
    };
    for (const Case& c : cases) {
        const Vec2 step(10.0f, 0.0f);
        // Press and first move in one frame: the UI decides before anything reads the axes.
        frame({finger(SDL_FINGERDOWN, 5, c.start), finger(SDL_FINGERMOTION, 5, c.start + step, step)});
        EXPECT_EQ(look_x() > 0.0f, c.looks) << c.why << ", pressing";
        // Dragging on, far off where it started.
        frame({finger(SDL_FINGERMOTION, 5, c.start + step * 30.0f, step * 29.0f)});
        EXPECT_EQ(look_x() > 0.0f, c.looks) << c.why << ", dragging";
        frame({finger(SDL_FINGERUP, 5, c.start + step * 30.0f)});
        EXPECT_EQ(look_x(), 0.0f) << c.why;
    }
}

TEST_F(UiLookTest, TheStickFingerAndTheLookFingerEachCountOnce) {
    // The look finger alone, for reference.
    frame({finger(SDL_FINGERDOWN, 1, at(200.0f, 0.0f)),
           finger(SDL_FINGERMOTION, 1, at(210.0f, 0.0f), Vec2(10.0f, 0.0f))});
    const float alone = look_x();
    frame({finger(SDL_FINGERUP, 1, at(210.0f, 0.0f))});
    ASSERT_GT(alone, 0.0f);

    // The stick pressed first, then the look finger: the earliest free finger is the look one,
    // not the stick's.
    frame({finger(SDL_FINGERDOWN, 2, at(-450.0f, -200.0f)), finger(SDL_FINGERDOWN, 3, at(200.0f, 0.0f))});
    frame({finger(SDL_FINGERMOTION, 2, at(-390.0f, -200.0f), Vec2(60.0f, 0.0f)),
           finger(SDL_FINGERMOTION, 3, at(210.0f, 0.0f), Vec2(10.0f, 0.0f))});
    EXPECT_FLOAT_EQ(look_x(), alone);
    EXPECT_GT(VirtualInput::axis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(stick->value().y, 0.0f);

    // The look finger lifts; the stick finger dragging on does not take the look over.
    frame({finger(SDL_FINGERUP, 3, at(210.0f, 0.0f)),
           finger(SDL_FINGERMOTION, 2, at(-330.0f, -200.0f), Vec2(60.0f, 0.0f))});
    EXPECT_FLOAT_EQ(look_x(), 0.0f);
    EXPECT_GT(VirtualInput::axis("Horizontal"), 0.0f);
}

} // namespace
