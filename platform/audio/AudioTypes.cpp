/*
 * Puts the sound emitter and listener component types into the type registry.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/TypeRegistry.h"

void register_audio_types() {
    TypeRegistry::add<AudioSource>();
    TypeRegistry::add<AudioListener>();
}
