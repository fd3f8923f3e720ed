// Registration of the UI widget types, so that scene files can name them.
#pragma once

void register_ui_types();
/// The statics the widgets use (input, renderer, core), for StaticRegistry::reset_all().
void register_ui_statics();
