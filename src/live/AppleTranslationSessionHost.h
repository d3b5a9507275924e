#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "platform/ondevice/OnDeviceResult.h"
#include "platform/ondevice/TranslationEngine.h"
#include "live/AppleTranslationSessionView.h"
#include "speech/TranslationSessionHost.h"

// The translation session host of the on-device live translation service: mounts a hidden
// 1 x 1 view in the caller's view, keeps the caller's window at the normal level while the
// engine may show its download dialog, and hands out the session with whether the pair's model
// is installed. The view stays mounted and the session usable until cleanup(). Main thread
// only; one prepare() per host.
class AppleTranslationSessionHost : public TranslationSessionHost {
    Q_OBJECT
public:
    explicit AppleTranslationSessionHost(std::shared_ptr<TranslationEngine> engine,
                                         QObject *parent = nullptr);
    // Releases what the host holds, as cleanup() does, but without resuming a pending prepare().
    ~AppleTranslationSessionHost() override;

    // `done` runs once, 0.2 s after the engine answered (or with a cancellation from cleanup()).
    // A container that is not a view gives sessionUnavailable.
    void prepare(const QString &source, const QString &target, QObject *container, Continuation done) override;
    // Cancels a pending prepare(), cancels the session, removes the hidden view and puts the
    // window back at its former level.
    void cleanup() override;

    // Window levels as the host sees them: above 0 floats over normal windows.
    static constexpr int kNormalWindowLevel = 0;
    static constexpr int kFloatingWindowLevel = 3;
    static int windowLevel(const QWidget *window);
    static void setWindowLevel(QWidget *window, int level);

    AppleTranslationSessionView *hostingView() const { return m_hostingView; }

private:
    void restoreWindowLevel();

    std::shared_ptr<TranslationEngine> m_engine;
    QPointer<AppleTranslationSessionView> m_hostingView;
    Continuation m_continuation;
    std::shared_ptr<TranslationSession> m_session;
    QPointer<QWidget> m_presentationWindow;
    std::optional<int> m_presentationWindowLevel;
};
