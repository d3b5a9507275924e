#pragma once

#include <QPointer>
#include <QUuid>

#include <optional>

#include "platform/ondevice/OnDeviceEngines.h"
#include "session/SessionRunner.h"
#include "speech/AppleLiveTranslationService.h"


// Recognition and translation on the device (AppleLiveTranslationService). A start click may
// prepare the service ahead (prepareAhead): the session then starts under the preparation's
// identifier and reuses the prepared service; otherwise the start prepares a new one. Capture
// starts once the service runs. The stop waits for the service to finish its last results
// (stop() gives false, stopped() follows).
//
// Reports: recognized (a recognised text, its translation still to come), result (a
// translation), failed (the start failed: "识别启动失败，请重试" for a prepared service,
// "翻译模型未下载完成，暂未开始" for a new one, "翻译语言不可用，请重新选择" without language
// identifiers; a failure while running, with its description).
class OnDeviceRunner : public SessionRunner {
    Q_OBJECT
public:
    static inline const QString kStartFailedText = QStringLiteral("识别启动失败，请重试");
    static inline const QString kModelNotReadyText = QStringLiteral("翻译模型未下载完成，暂未开始");
    static inline const QString kNoLanguageText = QStringLiteral("翻译语言不可用，请重新选择");

    explicit OnDeviceRunner(LiveSession &session, QObject *parent = nullptr);

    // The engines (the system's unless a test gives others) and the page's view, in whose
    // window the translation session is hosted.
    void setEngines(OnDeviceEngines engines) { m_engines = std::move(engines); }
    const OnDeviceEngines &engines() const { return m_engines; }
    void setHost(QObject *host) { m_host = host; }
    // The device can transcribe and translate on its own (never on Linux's system engines).
    bool isAvailable() const;

    // ---- preparation ahead of the start ----
    // Prepares a service for the pair (language identifiers) under a new session identifier:
    // prepared() when it is ready, prepareFailed(description) when not. Nothing while one runs.
    void prepareAhead(const QString &source, const QString &target);
    bool isPreparing() const { return m_preparationID.has_value(); }
    // Forgets a preparation under way, stops a prepared service and releases the one kept
    // after a missing translation model.
    void cancelPreparation();
    // Drops the running and the prepared service without stopping them (the session goes to
    // another engine).
    void dropServices();
    // Stops and forgets the service kept after a missing translation model.
    void releasePending();

    // The service of the running session.
    AppleLiveTranslationService *service() const { return m_service; }
    AppleLiveTranslationService *preparedService() const { return m_prepared; }

Q_SIGNALS:
    void prepared();
    void prepareFailed(const QString &description);
    void recognized(const QString &source);

protected:
    void startEngine(const Languages &languages) override;
    void stopEngine(std::function<void()> done) override;
    bool keepsIdentifier() const override { return m_prepared != nullptr; }

private:
    AppleLiveTranslationService *makeService(const QUuid &tag);
    void finishPreparation(AppleLiveTranslationService *service, const QString &source, const QString &target,
                           const QUuid &preparationID);
    void failPreparation(const OnDeviceError &error, AppleLiveTranslationService *handedOn,
                         const QUuid &preparationID);
    void startPrepared(AppleLiveTranslationService *service, const QUuid &tag);
    void prepareAndStart(AppleLiveTranslationService *service, const QString &source, const QString &target,
                         const QUuid &tag);
    void abandonStart(AppleLiveTranslationService *service, const QUuid &tag, const QString &message);
    void startedFor(const QUuid &tag);
    void handleEvent(const AppleLiveTranslationEvent &event, const QUuid &tag);
    static void stopService(AppleLiveTranslationService *service);
    static void dropService(QPointer<AppleLiveTranslationService> &service);

    OnDeviceEngines m_engines = OnDeviceEngines::system();
    QPointer<QObject> m_host;
    QPointer<AppleLiveTranslationService> m_service;
    std::optional<QUuid> m_preparationID;
    QPointer<AppleLiveTranslationService> m_prepared;
    std::optional<QString> m_preparedSource;
    std::optional<QString> m_preparedTarget;
    // Kept after a preparation that found the translation model missing, until the next
    // preparation or a cancel.
    QPointer<AppleLiveTranslationService> m_pending;
};
