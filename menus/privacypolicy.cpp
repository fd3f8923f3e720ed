/*
 * Each handler activates one of two objects and deactivates the other.
 */
#include "menus/privacypolicy.h"

void privacypolicy::OnPrivacyButtonClicked() {
    scrollview->set_active(true);
    privacyButton->set_active(false);
}

void privacypolicy::OnExitButtonClicked() {
    scrollview->set_active(false);
    privacyButton->set_active(true);
}
