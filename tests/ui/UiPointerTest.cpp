// Pointers on widgets: topmost-first hit testing, taps calling bound methods, several fingers,
// the on-screen stick and buttons, menu walking.
#include "UiFixture.h"

#include "platform/core/Engine.h"
#include "platform/core/LoadContext.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/TouchButton.h"

#include <nlohmann/json.hpp>

namespace {

// Queues pointer events and menu commands in VirtualInput, lets handle() pass them to the scene's
// widgets, and checks what came out: method calls on a shared TapCounter, virtual axes and
// buttons, or the focused button. A queued event has no effect on the widgets until handle() runs,
// so the tests place that call where a result is due. Hit testing goes through hit() instead,
// which lays the scene out and asks for the receiver at a point without an event.
class UiPointerTest : public UiFixture {
  protected:
    TapCounter& counter() {
        // Made on first use and kept, so several bindings in one test add to the same counts.
        if (!counter_) counter_ = &scene.create_object("counter").add_component<TapCounter>();
        return *counter_;
    }
    void bind(Button& b, const std::string& method, MethodArg arg = {}) {
        // An empty arg suits a method without parameters, such as Hit; a number, as in bind(b,
        // "Add", 3), reaches the method's parameter.
        b.bindings.push_back(
            ButtonBinding{Ref<GameObject>(&counter().game_object()), method, BindingArg{arg}});
    }
    TapCounter* counter_ = nullptr;
};

TEST_F(UiPointerTest, HitTestingTakesTheTopmostWidget) {
    // The overlay canvas is created first but sorts above the main one.
    auto& overlay_root = scene.create_object("Overlay");
    overlay_root.add_component<Canvas>().sort_order = 5;
    auto& overlay = widget("overlay", Vec2(300.0f, 0.0f), Vec2(100.0f, 100.0f), &overlay_root.transform());
    overlay.add_component<Button>();
    // Back covers x from -100 to 100 and front from 0 to 200, so both lie under x = 50 and
    // creation order decides.
    auto& back = button("back", Vec2(0.0f), Vec2(200.0f, 100.0f)).game_object();
    auto& front = button("front", Vec2(100.0f, 0.0f), Vec2(200.0f, 100.0f)).game_object();
    auto& icon = widget("icon", Vec2(0.0f), Vec2(40.0f, 40.0f), &front.transform());
    icon.add_component<Panel>(); // a graphic on a button passes the press to the button
    // Spans x from -200 to 200 and is created after both buttons, so it lies over the points
    // tested on them.
    auto& caption = widget("caption", Vec2(0.0f), Vec2(400.0f, 100.0f));
    caption.add_component<Label>().text = "over everything, but labels let pointers through";
    auto& blocker_root = scene.create_object("Blocker");
    blocker_root.add_component<Canvas>().sort_order = 9;
    auto& blocker = widget("blocker", Vec2(-500.0f, 0.0f), Vec2(100.0f, 100.0f), &blocker_root.transform());
    blocker.add_component<Panel>();
    // Same place as the blocker but on the main canvas: a press there must give null, not this
    // button.
    widget("under blocker", Vec2(-500.0f, 0.0f), Vec2(100.0f, 100.0f)).add_component<Button>();

    struct Case {
        Vec2 point;
        GameObject* expected;
        const char* why;
    };
    const Case cases[] = {
        {at(-80.0f, 0.0f), &back, "only the back button is there"},
        {at(50.0f, 0.0f), &front, "the later sibling is on top"},
        {at(100.0f, 0.0f), &front, "the icon hands the press to its button"},
        {at(300.0f, 0.0f), &overlay, "the higher canvas is on top of both"},
        {at(0.0f, 200.0f), nullptr, "nothing there"},
        {at(-500.0f, 0.0f), nullptr, "a panel without handler swallows the press"},
    };
    for (const Case& c : cases) EXPECT_EQ(hit(c.point), c.expected) << c.why;

    front.set_active(false);
    EXPECT_EQ(hit(at(50.0f, 0.0f)), &back) << "a hidden widget takes no pointers";
    // Disabling the canvas component is enough to take its widgets out of hit testing, though
    // their objects stay active.
    overlay_root.get_component<Canvas>()->set_enabled(false);
    EXPECT_EQ(hit(at(300.0f, 0.0f)), nullptr);
}

TEST_F(UiPointerTest, ATapCallsItsBoundMethodsOnce) {
    Button& b = button("play", Vec2(0.0f), Vec2(200.0f, 100.0f));
    bind(b, "Hit");
    bind(b, "Add", 3);
    press(1, at(0.0f, 0.0f));
    handle();
    EXPECT_EQ(counter().hits, 0) << "a tap is the release";
    EXPECT_TRUE(b.pressed());
    // 20 units is still inside the button, whose half width is 100, so the release counts as a
    // tap.
    move(1, at(20.0f, 0.0f));
    release(1, at(20.0f, 0.0f));
    handle();
    // A second pass without new events must not repeat the tap.
    handle();
    EXPECT_EQ(counter().hits, 1);
    EXPECT_EQ(counter().total, 3);
    EXPECT_FALSE(b.pressed());

    // Sliding off before releasing cancels; a disabled button takes nothing.
    press(1, at(0.0f, 0.0f));
    release(1, at(300.0f, 0.0f));
    handle();
    b.interactable = false;
    press(1, at(0.0f, 0.0f));
    release(1, at(0.0f, 0.0f));
    handle();
    EXPECT_FALSE(b.tap());
    EXPECT_EQ(counter().hits, 1);
}

TEST_F(UiPointerTest, BadBindingsAreLoggedAndTheOthersStillRun) {
    Button& b = button("play", Vec2(0.0f), Vec2(200.0f, 100.0f));
    bind(b, "NoSuchMethod");
    b.bindings.push_back(ButtonBinding{}); // target never set
    bind(b, "Hit");
    EXPECT_TRUE(b.tap());
    EXPECT_EQ(counter().hits, 1);
    EXPECT_TRUE(Log::contains("warning: button Canvas/play: no method \"NoSuchMethod\" on counter"));
    // Counts the whole log: one line for the unknown method and one for the unset target.
    EXPECT_EQ(Log::recent().size(), 2u) << "one line for the missing reference";
}

TEST_F(UiPointerTest, BindingsReadFromSceneData) {
    Button& b = button("play", Vec2(0.0f), Vec2(200.0f, 100.0f));
    // Called for its side effect: the object must exist before the references to "counter" are
    // resolved.
    counter();
    LoadReport report;
    LoadContext ctx;
    ctx.report = &report;
    ctx.resolve_object = [&](const std::string& id) { return scene.find(id); };
    const auto json = nlohmann::json::parse(R"([{"target": {"ref": "counter"}, "method": "Add", "arg": 4},
                                                {"target": {"ref": "counter"}, "method": "Hit"}])");
    // Reads through the field registered as "bindings"; the tap then shows that the 4 reaches Add
    // and that Hit works without an arg.
    TypeRegistry::info<Button>().field("bindings")->read(b, json, ctx);
    ASSERT_TRUE(report.ok());
    b.tap();
    EXPECT_EQ(counter().total, 4);
    EXPECT_EQ(counter().hits, 1);
}

TEST_F(UiPointerTest, SeveralFingersDriveTheStickAndAButtonAtOnce) {
    auto& stick_object = widget("stick", Vec2(-400.0f, -200.0f), Vec2(200.0f, 200.0f));
    Joystick& stick = stick_object.add_component<Joystick>();
    stick.radius = 100.0f;
    stick.dead_zone = 0.2f;
    auto& knob = widget("knob", Vec2(0.0f), Vec2(60.0f, 60.0f), &stick_object.transform());
    stick.handle = Ref<GameObject>(&knob);
    widget("jump", Vec2(400.0f, -200.0f), Vec2(100.0f, 100.0f)).add_component<TouchButton>().button_name =
        "Jump";

    press(1, at(-400.0f + 60.0f, -200.0f)); // 0.6 of the radius to the right
    press(2, at(400.0f, -200.0f));
    handle();
    EXPECT_NEAR(VirtualInput::axis("Horizontal"), 0.5f, 1e-4f) << "(0.6 - 0.2) / (1 - 0.2)";
    EXPECT_NEAR(VirtualInput::axis("Vertical"), 0.0f, 1e-4f);
    EXPECT_TRUE(VirtualInput::button("Jump"));
    // The knob follows the finger itself, 60 units, without the dead zone that turned 0.6 into 0.5
    // on the axis.
    EXPECT_FLOAT_EQ(knob.transform().local_position().x, 60.0f);

    move(1, at(-400.0f, -200.0f + 500.0f)); // far up: clamped to the rim
    move(2, at(-400.0f, -200.0f));          // the other finger crossing the stick does not steer it
    handle();
    EXPECT_NEAR(VirtualInput::axis("Vertical"), 1.0f, 1e-4f);
    EXPECT_NEAR(VirtualInput::axis("Horizontal"), 0.0f, 1e-4f);
    // 500 units up is cut to the radius of 100, for the knob as well as the axis.
    EXPECT_FLOAT_EQ(knob.transform().local_position().y, 100.0f);

    release(2, at(-400.0f, -200.0f));
    handle();
    EXPECT_FALSE(VirtualInput::button("Jump")) << "released wherever the finger is";
    EXPECT_NEAR(VirtualInput::axis("Vertical"), 1.0f, 1e-4f) << "the stick is still held";

    stick_object.set_active(false); // hidden while held: it lets go
    // Checked before handle(): hiding the stick must clear the axis at once, not at the next input
    // pass.
    EXPECT_FLOAT_EQ(VirtualInput::axis("Vertical"), 0.0f);
    // The finger was still down when the stick vanished; its late release must not bring the axis
    // back.
    release(1, at(-400.0f, 300.0f));
    handle();
    EXPECT_FLOAT_EQ(VirtualInput::axis("Vertical"), 0.0f);
}

TEST_F(UiPointerTest, KeyboardAndPadWalkTheReachableButtons) {
    Button& top = button("top", Vec2(0.0f, 150.0f), Vec2(200.0f, 80.0f));
    Button& middle = button("middle", Vec2(0.0f, 0.0f), Vec2(200.0f, 80.0f));
    Button& bottom = button("bottom", Vec2(0.0f, -150.0f), Vec2(200.0f, 80.0f));
    bind(middle, "Hit");
    Engine engine; // counts frames: a command is pressed in one frame only
    auto nav = [&](NavCommand c) {
        VirtualInput::press_nav(c);
        // handle() has to come before the engine's frame, which ends the one frame in which the
        // command counts as pressed.
        handle();
        engine.frame(1.0f / 60.0f);
    };
    nav(NavCommand::Submit);
    EXPECT_EQ(counter().hits, 0) << "no focus shown yet";
    nav(NavCommand::Down);
    EXPECT_EQ(scene.extension<UiScene>().focused(), &top) << "the first press only shows the focus";
    nav(NavCommand::Down);
    EXPECT_EQ(scene.extension<UiScene>().focused(), &middle);
    nav(NavCommand::Submit);
    EXPECT_EQ(counter().hits, 1);
    nav(NavCommand::Next);
    EXPECT_EQ(scene.extension<UiScene>().focused(), &bottom);
    nav(NavCommand::Next);
    EXPECT_EQ(scene.extension<UiScene>().focused(), &top) << "Tab wraps around";

    // A dialog over the top button: the focus cannot reach it.
    widget("dialog", Vec2(0.0f, 150.0f), Vec2(400.0f, 120.0f)).add_component<Panel>();
    // The dialog covers y from 90 to 210 and the top button 110 to 190, so the button is hidden
    // completely.
    nav(NavCommand::Down);
    EXPECT_EQ(scene.extension<UiScene>().focused(), &middle);
    nav(NavCommand::Up);
    EXPECT_EQ(scene.extension<UiScene>().focused(), &middle);
    // Lands on the bottom button, yet the press clears the focus instead of moving it there.
    press(1, at(0.0f, -150.0f));
    handle();
    EXPECT_EQ(scene.extension<UiScene>().focused(), nullptr) << "touching hides the focus";
}

} // namespace
