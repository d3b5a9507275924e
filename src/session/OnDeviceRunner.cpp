/*
 * Runs a session on the on-device service: prepare, start, then capture that feeds it chunks, with
 * results returning through handleEvent. A service can be prepared ahead and is taken over at the
 * start if its language pair matches; otherwise a new one is prepared and started in turn.
 * m_service holds the one in use, m_prepared a ready one, and m_pending one kept after a failed
 * preparation. Work is asynchronous, so callbacks compare their tag with the current identifier
 * and use weak pointers before touching the runner or a service.
 */
#include "session/OnDeviceRunner.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"
#include "speech/AppleLiveTranslationError.h"
#include "speech/AppleLiveTranslationService.h"

OnDeviceRunner::OnDeviceRunner(LiveSession &session, QObject *parent)
    : SessionRunner(session, parent) {}

bool OnDeviceRunner::isAvailable() const {
    return m_engines.speech && m_engines.translation && m_engines.speech->isTranscriberAvailable();
}

// The tag is fixed for the life of the service, so all its events are judged against the
// identifier it was made under. The runner is its parent and deletes it at the latest with itself.
AppleLiveTranslationService *OnDeviceRunner::makeService(const QUuid &tag) {
    QPointer<OnDeviceRunner> self(this);
    return new AppleLiveTranslationService(
        [self, tag](const AppleLiveTranslationEvent &event) {
            if (self)
                self->handleEvent(event, tag);
        },
        m_engines, this);
}

void OnDeviceRunner::stopService(AppleLiveTranslationService *service) {
    QPointer<AppleLiveTranslationService> guard(service);
    // Deletion waits for stop to report back. deleteLater is used because that report comes from
    // the service itself, which must not be destroyed in the middle of its own call.
    service->stop([guard] {
        if (guard)
            guard->deleteLater();
    });
}

// Unlike stopService, this deletes without asking for a stop first. The slot is passed by
// reference so that it is emptied along with the deletion.
void OnDeviceRunner::dropService(QPointer<AppleLiveTranslationService> &service) {
    if (service)
        service->deleteLater();
    service = nullptr;
}

void OnDeviceRunner::releasePending() {
    if (m_pending)
        stopService(m_pending);
    m_pending = nullptr;
}

void OnDeviceRunner::dropServices() {
    dropService(m_service);
    dropService(m_prepared);
    m_preparedSource.reset();
    m_preparedTarget.reset();
}

void OnDeviceRunner::cancelPreparation() {
    // Clearing the identifier makes a preparation still under way stale: when it completes,
    // finishPreparation or failPreparation finds a mismatch and stops any service it was handed.
    m_preparationID.reset();
    if (m_prepared)
        stopService(m_prepared);
    m_prepared = nullptr;
    m_preparedSource.reset();
    m_preparedTarget.reset();
    releasePending();
}

// ------------------------------------------------------------------------------------------
// Preparation ahead of the start

void OnDeviceRunner::prepareAhead(const QString &source, const QString &target) {
    if (isPreparing())
        return;
    releasePending();
    const QUuid preparation = QUuid::createUuid();
    m_preparationID = preparation;
    // The session takes the preparation's identifier before the service is made, so events sent
    // during preparation already pass the check in handleEvent.
    session().adopt(preparation);
    AppleLiveTranslationService *service = makeService(preparation);
    QPointer<OnDeviceRunner> self(this);
    QPointer<AppleLiveTranslationService> serviceGuard(service);
    service->prepare(source, target, m_host, [self, serviceGuard, source, target, preparation](
                                                 std::optional<OnDeviceError> error) {
        if (!self || !serviceGuard)
            return;
        if (!error) {
            self->finishPreparation(serviceGuard, source, target, preparation);
            return;
        }
        // A missing translation model keeps the service: the next preparation releases it.
        if (appleLiveTranslationError(*error) == AppleLiveTranslationError::translationModelNotInstalled) {
            self->failPreparation(*error, serviceGuard, preparation);
            return;
        }
        // For other errors the failure is reported from the stop callback, and without a service,
        // so m_pending ends up empty.
        serviceGuard->stop([self, serviceGuard, error, preparation] {
            if (serviceGuard)
                serviceGuard->deleteLater();
            if (self)
                self->failPreparation(*error, nullptr, preparation);
        });
    });
}

void OnDeviceRunner::finishPreparation(AppleLiveTranslationService *service, const QString &source,
                                       const QString &target, const QUuid &preparationID) {
    // A cancelled preparation leaves the identifier empty, which equals no value, and a newer one
    // has a different value. In both cases the service is in no slot yet, so it has to be stopped
    // here.
    if (m_preparationID != preparationID) {
        stopService(service);
        return;
    }
    m_preparationID.reset();
    m_prepared = service;
    m_preparedSource = source;
    m_preparedTarget = target;
    // The service's events carry this identifier for good. They reach the page only while the
    // session keeps it, so renewing the session before the start would silence a service prepared
    // ahead.
    session().adopt(preparationID);
    Q_EMIT prepared();
}

void OnDeviceRunner::failPreparation(const OnDeviceError &error, AppleLiveTranslationService *handedOn,
                                     const QUuid &preparationID) {
    if (m_preparationID != preparationID) {
        if (handedOn)
            stopService(handedOn);
        return;
    }
    m_preparationID.reset();
    m_prepared = nullptr;
    m_preparedSource.reset();
    m_preparedTarget.reset();
    m_pending = handedOn;
    logPrint(QStringLiteral("Apple 本地翻译准备失败：") + error.description);
    Q_EMIT prepareFailed(error.description);
}

// ------------------------------------------------------------------------------------------
// Start

void OnDeviceRunner::startEngine(const Languages &languages) {
    const QString source = languages.source.originalKey;
    const QString target = languages.target.originalKey;
    if (source.isEmpty() || target.isEmpty()) {
        Q_EMIT failed(kNoLanguageText);
        return;
    }
    const QUuid tag = session().id();
    // Both languages must match: a service prepared for en to ja serves a start of en to ja, while
    // en to zh gets a new one.
    if (m_prepared && m_preparedSource == source && m_preparedTarget == target) {
        AppleLiveTranslationService *service = m_prepared;
        // Emptying the prepared slot hands the service over completely, so a later
        // cancelPreparation cannot stop the one now in use.
        m_prepared = nullptr;
        m_preparedSource.reset();
        m_preparedTarget.reset();
        m_service = service;
        // The start is queued, so startEngine returns before any outcome of the service start is
        // reported.
        mainQueue().async(this, [this, service, tag] { startPrepared(service, tag); });
        return;
    }
    // A service prepared for another pair stays prepared.
    AppleLiveTranslationService *service = makeService(tag);
    m_service = service;
    mainQueue().async(this, [this, service, source, target, tag] { prepareAndStart(service, source, target, tag); });
}

void OnDeviceRunner::startPrepared(AppleLiveTranslationService *service, const QUuid &tag) {
    QPointer<OnDeviceRunner> self(this);
    QPointer<AppleLiveTranslationService> serviceGuard(service);
    if (!serviceGuard)
        return;
    service->start([self, serviceGuard, tag](std::optional<OnDeviceError> error) {
        if (!self || !serviceGuard)
            return;
        if (error)
            self->abandonStart(serviceGuard, tag, kStartFailedText);
        else
            self->startedFor(tag);
    });
}

void OnDeviceRunner::prepareAndStart(AppleLiveTranslationService *service, const QString &source,
                                     const QString &target, const QUuid &tag) {
    QPointer<OnDeviceRunner> self(this);
    QPointer<AppleLiveTranslationService> serviceGuard(service);
    if (!serviceGuard)
        return;
    // Whatever failed, the user is told the same.
    service->prepare(source, target, m_host, [self, serviceGuard, tag](std::optional<OnDeviceError> error) {
        if (!self || !serviceGuard)
            return;
        if (error) {
            self->abandonStart(serviceGuard, tag, kModelNotReadyText);
            return;
        }
        // The session may have been stopped or replaced while the preparation ran, so this is
        // tested again before starting. Otherwise the service would start for a session that no
        // longer wants it.
        if (!self->session().isCurrent(tag) || !self->isActive()) {
            serviceGuard->stop();
            return;
        }
        serviceGuard->start([self, serviceGuard, tag](std::optional<OnDeviceError> startError) {
            if (!self)
                return;
            if (startError)
                self->abandonStart(serviceGuard, tag, kModelNotReadyText);
            else
                self->startedFor(tag);
        });
    });
}

void OnDeviceRunner::startedFor(const QUuid &tag) {
    // Capture begins only after the service has reported a successful start, and a start that
    // completes for an earlier session must not open it.
    if (!session().isCurrent(tag) || !isActive())
        return;
    // The sink keeps its own weak pointer to this service instead of reading m_service, so its
    // chunks cannot reach a service that a later session puts in the slot.
    QPointer<AppleLiveTranslationService> service = m_service;
    startCapture(
        [service](const QByteArray &chunk) {
            // The existence test and appendAudio run together on the main queue, so a service
            // deleted while a chunk was waiting simply misses it.
            mainQueue().async([service, chunk] {
                if (service)
                    service->appendAudio(chunk);
            });
        },
        AudioDelivery::wholeChunks);
}

void OnDeviceRunner::abandonStart(AppleLiveTranslationService *service, const QUuid &tag,
                                  const QString &message) {
    QPointer<OnDeviceRunner> self(this);
    QPointer<AppleLiveTranslationService> serviceGuard(service);
    if (!serviceGuard)
        return;
    // Nothing is reported if the session has moved on, because m_service may then hold the newer
    // session's service. Otherwise the slot is emptied before failed is emitted, so a stop made in
    // response finds no service and completes at once.
    serviceGuard->stop([self, tag, message] {
        if (!self || !self->session().isCurrent(tag) || !self->isActive())
            return;
        dropService(self->m_service);
        Q_EMIT self->failed(message);
    });
}

// ------------------------------------------------------------------------------------------
// Events and stop

void OnDeviceRunner::handleEvent(const AppleLiveTranslationEvent &event, const QUuid &tag) {
    // The identifier is checked for every kind of event, so late results of an earlier session are
    // dropped without even a log line.
    if (!session().isCurrent(tag))
        return;
    switch (event.kind) {
    case AppleLiveTranslationEvent::Kind::recognized:
        Q_EMIT recognized(event.source);
        break;
    case AppleLiveTranslationEvent::Kind::translated:
        Q_EMIT result(event.source, event.target, event.isFinal);
        break;
    case AppleLiveTranslationEvent::Kind::failed:
        logPrint(QStringLiteral("Apple 本地翻译失败：") + event.error.description);
        // While the session ends, the failure is only logged.
        if (isActive() && !isStopping())
            Q_EMIT failed(event.error.description);
        break;
    }
}

void OnDeviceRunner::stopEngine(std::function<void()> done) {
    // Without a service, after an abandoned start for example, done is called directly, before
    // this method returns.
    if (!m_service) {
        done();
        return;
    }
    waitsForEngine();
    QPointer<OnDeviceRunner> self(this);
    const QUuid stopping = session().id();
    m_service->stop([self, stopping, done = std::move(done)] {
        if (!self)
            return;
        // If another session became current while this one was stopping, the slot may hold that
        // session's service and is left alone. done is called in either case, so the stop still
        // completes.
        if (self->session().isCurrent(stopping))
            dropService(self->m_service);
        done();
    });
}
