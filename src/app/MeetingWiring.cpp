/*
 * Stores how to build the meeting page and how to stop it; a widget that is null or no MeetingVC
 * is ignored.
 */
#include "app/MeetingWiring.h"

#include "home/HomeFeaturePages.h"
#include "meeting/MeetingVC.h"

void MeetingWiring::install() {
    HomeFeaturePages &pages = HomeFeaturePages::shared();
    pages.meeting = [](HomeVC *) { return new MeetingVC; };
    pages.stopMeeting = [](QWidget *page) {
        if (auto *meeting = qobject_cast<MeetingVC *>(page))
            meeting->stopMeeting(true);
    };
}
