// A text label at a point in the world that always faces the camera (floating damage numbers,
// names over heads). Drawn after the 3D pass, over the scene.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <string>

class Text3D : public Behaviour<Text3D> {
  public:
    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Letter height in metres at the object's position.
    float size = 1.0f;
    bool bold = true;
    /// A dark edge keeps the text readable over bright sky and fire.
    bool outline = true;
    /// Offset from the object's position, world metres.
    Vec3 offset{0.0f};

    void set_text(const std::string& t) { text = t; }
    void set_color(Color c) { color = c; }

    static void describe(Describe<Text3D>& d) {
        MH_FIELDS(d, text, color, size, bold, outline, offset);
        d.method("SetText", &Text3D::set_text);
    }

  protected:
    void on_enable() override;
    void on_disable() override;
};
