#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

#include "core/LanguageListModel.h"

class QWebSocket;

// Shares the final lines of a meeting on a channel of the meeting share server. Connecting
// names the synthesis voices of both languages (looked up in the resource Voice.json); the
// server answers with a channel number, which becomes the viewer link on the share-room site.
// After a disconnect the old socket is kept for kReleaseDelayMs before it is released; a
// connect asked for in that time is carried out once the socket is gone. Main thread only;
// the callbacks run on the main queue after the fact.
class DanmakuShareTool : public QObject {
    Q_OBJECT
public:
    static constexpr int kRequestTimeoutMs = 10000;
    static constexpr int kReleaseDelayMs = 2000;

    static DanmakuShareTool &shared();
    explicit DanmakuShareTool(QObject *parent = nullptr);
    ~DanmakuShareTool() override;

    QWebSocket *socket() const { return m_socket; }
    std::optional<QString> channelNo;
    std::optional<QString> shareURL;
    bool isConnecting = false;
    bool isConnected = false;

    std::function<void(const QString &channelNo, const QString &shareURL)> onChannelCreated;
    std::function<void(bool)> onConnectionChanged;
    std::function<void(const QString &)> onError;

    // Re-announces a known channel, or opens a new one with the voices of both languages.
    void connectShareChannel(const LanguageListModel &voiceLanguage,
                             const LanguageListModel &translateVoiceLanguage);
    // Sends one line on the channel (messageType 1 mine, 2 the other side); nothing without a
    // channel or when text is blank. A blank name is left out.
    void sendSharedSubtitle(const QString &text, const QString &translateText, int messageType,
                            const std::optional<QString> &name);
    // Forgets the channel (and a connect waiting for the release) at once; the socket is
    // released kReleaseDelayMs later, without a close frame.
    void disconnect();
    // Interprets one text frame of the server.
    void handleShareServerMessage(const QString &text);

    // The synthesis voice for a language, from Voice.json; none when no code of it is listed.
    static std::optional<QString> voiceKey(const LanguageListModel &language);
    // Voice.json as language code → voice names in file order; none when the file is missing
    // or is not an array of objects. Read anew on every call.
    static std::optional<QHash<QString, QStringList>> loadVoiceConfig();
    // Where Voice.json is read from (":/Voice.json"; tests point it elsewhere, "" restores).
    static void setVoiceConfigPath(const QString &path);

    // The address of a new channel: the server's "/ws/client" with type, isVoice and both
    // voices; none when the configured server address is unusable.
    static std::optional<QUrl> channelAddress(const QString &voiceKey, const QString &translateVoiceKey);

private:
    struct PendingConnect {
        LanguageListModel voiceLanguage;
        LanguageListModel translateVoiceLanguage;
    };

    void attach(QWebSocket *socket);
    // Whether an event of socket is to be acted on: it is the current one and not on its way out.
    bool isLive(const QWebSocket *socket) const;
    void handleSocketError(QWebSocket *socket, const QString &description);
    // After a disconnect, an error, a cancel or a peer close: the socket's later events are
    // ignored, and on the main queue the channel is forgotten and the change announced.
    void failureClose();
    // What a disconnect does, without cancelling a connect that waits for the release.
    void forgetChannel();
    void releaseSocket(QWebSocket *socket);
    void reportError(const QString &message);

    QWebSocket *m_socket = nullptr;
    bool m_retiring = false;         // the current socket is going away; its events are ignored
    bool m_releaseScheduled = false; // its release is on the main queue
    std::optional<PendingConnect> m_pendingConnect; // a connect asked for while it goes away
};
