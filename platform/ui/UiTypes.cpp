/*
 * Adds the widget component types to the TypeRegistry, and forwards the registration of statics to
 * the input and render modules, adding none of its own here.
 */
#include "platform/ui/UiTypes.h"

#include "platform/input/InputStatics.h"
#include "platform/render/RenderTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/WorldAnchor.h"

// A widget type missing from this list is not registered here, so a new widget needs its own line.
void register_ui_types() {
    TypeRegistry::add<Canvas>();
    TypeRegistry::add<UiRect>();
    TypeRegistry::add<ScrollView>();
    TypeRegistry::add<Panel>();
    TypeRegistry::add<Image>();
    TypeRegistry::add<Label>();
    TypeRegistry::add<Button>();
    TypeRegistry::add<Joystick>();
    TypeRegistry::add<TouchButton>();
    TypeRegistry::add<Slider>();
    TypeRegistry::add<WorldAnchor>();
}

void register_ui_statics() {
    register_input_statics();
    register_render_statics();
}
