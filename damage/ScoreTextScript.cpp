#include "damage/ScoreTextScript.h"

#include "platform/core/Time.h"
#include "platform/render/Text3D.h"

void ScoreTextScript::start() {
    startTime = static_cast<float>(Time::time());
}

void ScoreTextScript::update() {
    Transform& t = transform();
    t.set_position(t.position() + t.up() * Time::delta_time());
    // A fadeTime of 0 or less leaves nothing to fade: the text is transparent at once.
    const float alpha =
        fadeTime > 0.0f ? 1.0f - (static_cast<float>(Time::time()) - startTime) / fadeTime : 0.0f;
    if (Text3D* text = get_component<Text3D>()) text->set_color(Color(1.0f, 1.0f, 1.0f, alpha));
    if (alpha <= 0.0f) destroy(game_object());
}
