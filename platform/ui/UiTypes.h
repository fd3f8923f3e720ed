// Registration of the UI widget types, so that scene files can name them.
#pragma once

void register_ui_types();
