/*
 * Passes clicks from a recogniser owned by the view to tapAction; once this target is gone, they
 * do nothing.
 */
#include "uikit/BlockTap1.h"

#include <QPointer>

#include "uikit/ClickRecognizer.h"

void BlockTap1::didTap(ClickRecognizer *recognizer) {
    if (tapAction)
        tapAction(recognizer);
}

ClickRecognizer *BlockTap1::attachTo(QWidget *view) {
    QPointer<BlockTap1> self(this);
    return new ClickRecognizer(view, [self](ClickRecognizer *r) {
        if (self)
            self->didTap(r);
    });
}
