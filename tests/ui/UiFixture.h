// A scene with a canvas for UI tests, and helpers to add widgets and press pointers.
#pragma once

#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScene.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <string>

/// Counts the calls of its methods, as a game component bound to a button would see them.
class TapCounter : public Behaviour<TapCounter> {
  public:
    int hits = 0;
    int total = 0;
    void hit() { ++hits; }
    void add(int amount) { total += amount; }
    static void describe(Describe<TapCounter>& d) {
        d.method("Hit", &TapCounter::hit).method("Add", &TapCounter::add);
    }
};

class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        register_ui_statics();
        StaticRegistry::reset_all();
        Screen::set_size(Vec2(1280.0f, 720.0f));
        scene.begin();
        canvas_object = &scene.create_object("Canvas");
        canvas = &canvas_object->add_component<Canvas>();
    }
    void TearDown() override { StaticRegistry::reset_all(); }

    /// A widget with a rectangle of `size` whose pivot sits `position` from the anchor point.
    GameObject& widget(const std::string& name, Vec2 position, Vec2 size, Transform* parent = nullptr,
                       Vec2 anchor = Vec2(0.5f), Vec2 pivot = Vec2(0.5f)) {
        GameObject& g = scene.create_object(name, parent ? parent : &canvas_object->transform());
        UiRect& r = g.add_component<UiRect>();
        r.anchor_min = r.anchor_max = anchor;
        r.pivot = pivot;
        r.position = position;
        r.size = size;
        return g;
    }
    Button& button(const std::string& name, Vec2 position, Vec2 size, Transform* parent = nullptr) {
        return widget(name, position, size, parent).add_component<Button>();
    }
    /// Screen pixels of a point given in canvas units from the screen centre (y up), at the
    /// reference resolution.
    static Vec2 at(float x, float y) { return Vec2(640.0f + x, 360.0f - y); }

    void press(int id, Vec2 p) { VirtualInput::push_pointer({PointerEvent::Kind::Down, id, p, id == 1}); }
    void move(int id, Vec2 p) { VirtualInput::push_pointer({PointerEvent::Kind::Move, id, p, id == 1}); }
    void release(int id, Vec2 p) { VirtualInput::push_pointer({PointerEvent::Kind::Up, id, p, id == 1}); }
    void handle() { UiSystem::handle_input(scene); }
    GameObject* hit(Vec2 p) {
        UiScene& ui = scene.extension<UiScene>();
        ui.layout(Screen::size());
        return ui.hit(p);
    }

    Scene scene;
    GameObject* canvas_object = nullptr;
    Canvas* canvas = nullptr;
};
