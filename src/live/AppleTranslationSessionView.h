#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/ondevice/OnDeviceError.h"
#include "platform/ondevice/TranslationEngine.h"

// The hidden 1 x 1 view through which a translation session is obtained: mounted in a view on
// screen, its translation task makes the pair's session, lets the session prepare (dialogs
// appear over this view's window) and reports the session with whether the pair's model is
// installed, or the preparation's error.
class AppleTranslationSessionView : public QWidget {
    Q_OBJECT
public:
    using OnReady = std::function<void(std::shared_ptr<TranslationSession>, bool installed)>;
    using OnFailure = std::function<void(const OnDeviceError &)>;

    AppleTranslationSessionView(const QString &source, const QString &target, OnReady onReady,
                                OnFailure onFailure, QWidget *parent);

    // Runs the translation task once, on the main thread. A result that arrives after the
    // view is gone is dropped.
    void runTranslationTask(const std::shared_ptr<TranslationEngine> &engine);

    QString source() const { return m_source; }
    QString target() const { return m_target; }

private:
    QString m_source;
    QString m_target;
    OnReady m_onReady;
    OnFailure m_onFailure;
};
