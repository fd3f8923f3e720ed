// Registration of the audio component types, so that scene files can name them.
#pragma once

void register_audio_types();
