// The input statics (named axes and buttons, pointer look) and the core's, registered with
// StaticRegistry so that reset_all() forgets every held button and axis.
#pragma once

void register_input_statics();
