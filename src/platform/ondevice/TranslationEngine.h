#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "platform/ondevice/TranslationSession.h"

class QWidget;

// Whether translating a language pair works on the device.
enum class LanguageAvailabilityStatus { installed, supported, unsupported };

// The system's on-device translation: its languages, the availability of a pair and the
// session of a pair. Used on the main thread.
class TranslationEngine {
public:
    virtual ~TranslationEngine() = default;

    // The languages it translates between (language identifiers), in the engine's order.
    virtual QStringList supportedLanguages() const = 0;
    // The status of translating from `source` to `target` (language identifiers).
    virtual LanguageAvailabilityStatus status(const QString &source, const QString &target) const = 0;
    // The session of a pair, for a view on screen: dialogs of the session (a model download)
    // are shown over that view's window.
    virtual std::shared_ptr<TranslationSession> makeSession(const QString &source, const QString &target,
                                                            QWidget *view) = 0;
};
