/*
 * Overrides didTap to call tapAction, so an action set through setAction does not run.
 */
#include "uikit/BlockTap.h"

BlockTap::BlockTap(QWidget *view)
    : ClickRecognizer(view) {}

void BlockTap::didTap() {
    if (tapAction)
        tapAction(this);
}
