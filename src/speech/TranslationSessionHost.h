#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "platform/ondevice/OnDeviceResult.h"
#include "platform/ondevice/TranslationEngine.h"

// Obtains the translation session of one language pair for the on-device live translation
// service. The engine may show its dialogs (a model download) over the window of the caller's
// view, so the host that does this is a view's business: the application gives the maker of
// that host (AppleTranslationSessionHost, above the speech layer), and the service asks for one
// per preparation. Main thread only; one prepare() per host.
class TranslationSessionHost : public QObject {
    Q_OBJECT
public:
    struct Prepared {
        std::shared_ptr<TranslationSession> session;
        bool installed = false;
    };
    using Continuation = std::function<void(OnDeviceResult<Prepared>)>;
    using Maker = std::function<TranslationSessionHost *(std::shared_ptr<TranslationEngine> engine, QObject *parent)>;

    using QObject::QObject;

    // Obtains the session of the pair through `container` (the caller's view); `done` runs
    // once, with the session and whether the pair's model is installed, the preparation's
    // error, or a cancellation from cleanup().
    virtual void prepare(const QString &source, const QString &target, QObject *container, Continuation done) = 0;
    // Cancels a pending prepare(), cancels the session and releases what the host holds.
    virtual void cleanup() = 0;

    // The maker the application fills at start; empty until then.
    static Maker &maker();
    // A host from the maker, owned by parent; nullptr while the maker is empty.
    static TranslationSessionHost *make(std::shared_ptr<TranslationEngine> engine, QObject *parent);
};
