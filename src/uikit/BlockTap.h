#pragma once

#include "uikit/ClickRecognizer.h"

// A click recogniser that runs a stored callback with itself.
class BlockTap : public ClickRecognizer {
    Q_OBJECT
public:
    explicit BlockTap(QWidget *view);

    std::function<void(ClickRecognizer *)> tapAction;

protected:
    void didTap() override;
};
