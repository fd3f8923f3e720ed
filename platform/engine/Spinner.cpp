/*
 * Turns the object by rate times frame time, independent of frame rate.
 */
#include "platform/engine/Spinner.h"

#include "platform/core/Time.h"

void Spinner::update() {
    transform().rotate(axis, degrees_per_second * Time::delta_time(), Space::Self);
}
