/*
 * Stores makers for the account and update pages; each call builds a new page and ignores the home
 * page passed in.
 */
#include "app/AccountWiring.h"

#include "account/MeMianVC.h"
#include "home/HomeFeaturePages.h"
#include "home/VersionMianVC.h"

void AccountWiring::install() {
    HomeFeaturePages &pages = HomeFeaturePages::shared();
    pages.accountPage = [](HomeVC *) { return new MeMianVC; };
    pages.updatePage = [](HomeVC *) { return new VersionMianVC; };
}
