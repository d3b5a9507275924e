#pragma once

#include <QObject>

#include <functional>

class ClickRecognizer;

// A target for a click recogniser: didTap runs the stored callback with the recogniser.
class BlockTap1 : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::function<void(ClickRecognizer *)> tapAction;

    void didTap(ClickRecognizer *recognizer);
    // Attaches a recogniser to view whose action is this target's didTap.
    ClickRecognizer *attachTo(QWidget *view);
};
