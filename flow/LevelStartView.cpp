/*
 * Takes only the hero's y angle, so a leaning hero still gives a level view.
 */
#include "flow/LevelStartView.h"

void LevelStartView::FaceStart() {
    const Transform& hero = player->transform();
    FreeLookCam& camera = *rig;
    camera.transform().set_position(hero.position());
    camera.set_angles(hero.euler_angles().y, 0.0f);
}
