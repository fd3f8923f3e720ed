#include "platform/ui/ScrollView.h"

#include "platform/input/PointerEvent.h"

#include <algorithm>

void ScrollView::start() {
    if (UiRect* c = content.try_get()) base_y_ = c->position.y;
}

float ScrollView::max_offset() const {
    const UiRect* view = get_component<UiRect>();
    const UiRect* c = content.try_get();
    if (!view || !c) return 0.0f;
    return std::max(0.0f, c->size.y - view->size.y);
}

void ScrollView::scroll_to(float offset) {
    offset_ = std::clamp(offset, 0.0f, max_offset());
    // Canvas y points up: scrolling down moves the content up.
    content->position.y = base_y_ + offset_;
}

void ScrollView::on_pointer_down(const PointerEvent& event) {
    drag_start_y_ = event.position.y;
    drag_start_offset_ = offset_;
}

void ScrollView::on_pointer_drag(const PointerEvent& event) {
    const UiRect* view = get_component<UiRect>();
    const float scale = view && view->canvas_scale() > 0.0f ? view->canvas_scale() : 1.0f;
    // Dragging the finger up (smaller pixel y) shows what is further down.
    scroll_to(drag_start_offset_ + (drag_start_y_ - event.position.y) / scale);
}
