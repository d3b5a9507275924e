/*
 * Stores a maker that builds a new document translation panel at each call.
 */
#include "app/DocumentWiring.h"

#include "document/DocTranslateAlertView.h"
#include "home/HomeFeaturePages.h"

void DocumentWiring::install() {
    HomeFeaturePages::shared().documentOverlay = [](HomeVC *) { return new DocTranslateAlertView; };
}
