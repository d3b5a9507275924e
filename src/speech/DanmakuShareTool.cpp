/*
 * Shares live subtitles with remote viewers over one WebSocket at a time. connectShareChannel
 * picks a voice for each language from a JSON table, builds the address and opens the socket; the
 * server then answers with a channel number, from which the share link is made, and only then does
 * sendSharedSubtitle send anything. A socket that fails or is given up is first marked as
 * retiring, which silences its signals, and is released after a delay; a connect request arriving
 * meanwhile is held until that release. Callbacks to the client are posted through the main queue.
 */
#include "speech/DanmakuShareTool.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include "platform/config/AppConfig.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"

namespace {

const QString kDefaultVoiceConfigPath = QStringLiteral(":/Voice.json");
// Shared by all instances; loadVoiceConfig reads it on each call, so a changed path takes effect
// at the next lookup.
QString g_voiceConfigPath = kDefaultVoiceConfigPath;

const QString kMissingVoice = QStringLiteral("语音配置不存在，请检查 Voice.json");
const QString kInvalidAddress = QStringLiteral("字幕共享地址无效");
const QString kConnectionFailed = QStringLiteral("字幕共享连接失败");
const QString kShareFailed = QStringLiteral("字幕共享失败");
const QString kBadMessage = QStringLiteral("字幕共享消息格式错误");

// Voices the viewers should hear when the table lists them for that code.
const QHash<QString, QString> &preferredVoices() {
    static const QHash<QString, QString> table{
        {QStringLiteral("zh-Hans"), QStringLiteral("zh-CN-YunxiNeural")},
        {QStringLiteral("en"), QStringLiteral("en-US-JennyNeural")},
    };
    return table;
}

// Lists the codes to look up, in order of preference, without blanks, duplicates or "auto". For
// example, translationKey "zh" with originalKey "zh-CN" gives zh, zh-CN, zh-Hans, while "auto"
// with an empty originalKey gives an empty list.
QStringList voiceCandidates(const LanguageListModel &language) {
    QStringList raw{language.translationKey, language.originalKey};
    if (language.translationKey == QLatin1String("zh") ||
        language.originalKey.startsWith(QLatin1String("zh")))
        raw << QStringLiteral("zh-Hans");
    QStringList codes;
    for (const QString &code : raw) {
        const QString trimmed = code.trimmed();
        if (trimmed.isEmpty() || trimmed == QLatin1String("auto") || codes.contains(trimmed))
            continue;
        codes << trimmed;
    }
    return codes;
}

} // namespace

// Created on first use and never deleted, so no socket is torn down while the program's static
// objects are being destroyed.
DanmakuShareTool &DanmakuShareTool::shared() {
    static DanmakuShareTool *tool = new DanmakuShareTool;
    return *tool;
}

DanmakuShareTool::DanmakuShareTool(QObject *parent)
    : QObject(parent) {}

DanmakuShareTool::~DanmakuShareTool() {
    if (m_socket) {
        // Cut the signals first: abort() can emit disconnected, whose handler would then work on
        // an object that is being destroyed. The call is qualified because this class has its own
        // disconnect() that hides QObject's.
        QObject::disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
        delete m_socket;
    }
}

void DanmakuShareTool::setVoiceConfigPath(const QString &path) {
    g_voiceConfigPath = path.isEmpty() ? kDefaultVoiceConfigPath : path;
}

// Maps each language code to its voices in file order. An unreadable file, a root that is not an
// array or an entry that is not an object rejects the whole table, whereas an entry without a
// string code or a voice array is just skipped. When a code occurs twice, the later entry replaces
// the earlier one.
std::optional<QHash<QString, QStringList>> DanmakuShareTool::loadVoiceConfig() {
    QFile file(g_voiceConfigPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return std::nullopt;
    QHash<QString, QStringList> table;
    for (const QJsonValue &entry : document.array()) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonValue code = entry.toObject().value(QLatin1String("value"));
        const QJsonValue beans = entry.toObject().value(QLatin1String("dataBeans"));
        if (!code.isString() || !beans.isArray())
            continue;
        QStringList voices;
        bool wellFormed = true;
        for (const QJsonValue &bean : beans.toArray()) {
            if (!bean.isObject()) {
                // One malformed voice drops this language only; a voice object that merely lacks a
                // string "value" is passed over and the rest are kept.
                wellFormed = false;
                break;
            }
            const QJsonValue voice = bean.toObject().value(QLatin1String("value"));
            if (voice.isString())
                voices << voice.toString();
        }
        if (wellFormed)
            table.insert(code.toString(), voices);
    }
    return table;
}

std::optional<QString> DanmakuShareTool::voiceKey(const LanguageListModel &language) {
    const QStringList candidates = voiceCandidates(language);
    if (candidates.isEmpty())
        return std::nullopt;
    const std::optional<QHash<QString, QStringList>> table = loadVoiceConfig();
    if (!table)
        return std::nullopt;
    // The first candidate that yields a voice wins. If "en" is listed with several voices
    // including en-US-JennyNeural, that one is returned wherever it stands; without it, the first
    // listed voice is. A code with an empty list falls through to the next candidate.
    for (const QString &code : candidates) {
        const auto listed = table->constFind(code);
        if (listed == table->constEnd())
            continue;
        const auto preferred = preferredVoices().constFind(code);
        if (preferred != preferredVoices().constEnd() && listed->contains(*preferred))
            return *preferred;
        if (!listed->isEmpty())
            return listed->first();
    }
    return std::nullopt;
}

std::optional<QUrl> DanmakuShareTool::channelAddress(const QString &voiceKey,
                                                     const QString &translateVoiceKey) {
    QUrl url(AppConfig::meetingShareWs().trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("ws") && scheme != QLatin1String("wss")))
        return std::nullopt;
    QString path = url.path();
    // Trailing slashes are removed so that the joined path has no doubled one: "/base//" becomes
    // "/base" and then "/base/ws/client", and a bare "/" becomes "/ws/client".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/ws/client"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("type"), QStringLiteral("2"));
    query.addQueryItem(QStringLiteral("isVoice"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("voiceKey"), voiceKey);
    query.addQueryItem(QStringLiteral("translateVoiceKey"), translateVoiceKey);
    // Replaces any query the configured address already had.
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

void DanmakuShareTool::connectShareChannel(const LanguageListModel &voiceLanguage,
                                           const LanguageListModel &translateVoiceLanguage) {
    // A channel already exists, so its number and link are announced again and the languages
    // passed in are ignored. The values are copied because the members may be cleared before the
    // posted call runs.
    if (channelNo && shareURL) {
        const QString number = *channelNo;
        const QString link = *shareURL;
        mainQueue().async(this, [this, number, link] {
            if (onChannelCreated)
                onChannelCreated(number, link);
        });
        return;
    }
    if (m_socket && m_retiring) {
        // The old connection is on its way out: connect as soon as it is released.
        m_pendingConnect = PendingConnect{voiceLanguage, translateVoiceLanguage};
        logPrint(QStringLiteral("会议弹幕共享: 等待上一个连接释放后重新连接"));
        return;
    }
    // A connection is being made or is open but has no channel yet; its channelCreated message
    // will report the channel, so a second socket is not opened.
    if (m_socket || isConnecting)
        return;

    const std::optional<QString> voice = voiceKey(voiceLanguage);
    // The second lookup is skipped when the first fails, since both voices are needed and each
    // lookup reads the file again.
    const std::optional<QString> translateVoice = voice ? voiceKey(translateVoiceLanguage) : std::nullopt;
    if (!voice || !translateVoice) {
        reportError(kMissingVoice);
        return;
    }
    const std::optional<QUrl> address = channelAddress(*voice, *translateVoice);
    if (!address) {
        reportError(kInvalidAddress);
        return;
    }

    QNetworkRequest request(*address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setTransferTimeout(kRequestTimeoutMs);

    isConnecting = true;
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // Set before attach() and open(), because the handlers ignore any socket that isLive() does
    // not recognise as the current one.
    m_socket = socket;
    m_retiring = false;
    attach(socket);
    socket->open(request);
    // The handshake gets the request's time-out; one that takes longer counts as an error.
    QTimer::singleShot(kRequestTimeoutMs, socket, [this, socket] {
        // The timer belongs to the socket, so it vanishes with it. If the handshake has finished
        // or the socket is retiring by then, nothing happens.
        if (isLive(socket) && isConnecting)
            handleSocketError(socket, QStringLiteral("The request timed out."));
    });
}

// True only for the current socket while it is not being given up. Every signal handler asks this
// first, so late signals from a retiring socket cannot change the state of the tool.
bool DanmakuShareTool::isLive(const QWebSocket *socket) const {
    return socket && socket == m_socket && !m_retiring;
}

// Wires the socket's signals to the tool. The handlers capture the socket pointer to compare it
// with the current one, and releaseSocket() removes all of these connections again.
void DanmakuShareTool::attach(QWebSocket *socket) {
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        if (!isLive(socket))
            return;
        isConnecting = false;
        isConnected = true;
        mainQueue().async(this, [this] {
            if (onConnectionChanged)
                onConnectionChanged(true);
        });
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (!isLive(socket))
            return;
        if (isConnecting) {
            // The socket closes before the server accepted it (refused, unreachable): that is
            // the connection error, whichever of the two signals comes first.
            handleSocketError(socket, socket->errorString());
            return;
        }
        logPrint(QStringLiteral("会议弹幕共享断开: %1 code: %2")
                     .arg(socket->closeReason())
                     .arg(int(socket->closeCode())));
        // An established connection that drops is reported through onConnectionChanged(false)
        // alone, without an error message.
        failureClose();
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
        if (!isLive(socket))
            return;
        logPrint(QStringLiteral("会议弹幕共享返回信息-") + text);
        handleShareServerMessage(text);
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray &data) {
        if (!isLive(socket))
            return;
        logPrint(QStringLiteral("会议弹幕共享返回数据%1").arg(data.size()));
    });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError) {
                if (isLive(socket))
                    handleSocketError(socket, socket->errorString());
            });
}

void DanmakuShareTool::handleSocketError(QWebSocket *socket, const QString &description) {
    logPrint(QStringLiteral("会议弹幕共享错误-") + description);
    failureClose(); // first, so that what close() emits is no longer acted on
    socket->close(QWebSocketProtocol::CloseCodeNormal);
    reportError(kConnectionFailed);
}

// Marks the socket as retiring at once, so that further signals are ignored, but clears the
// channel and tells the client in a posted call. This keeps the client's callback out of the
// socket's own signal handler.
void DanmakuShareTool::failureClose() {
    m_retiring = true;
    mainQueue().async(this, [this] {
        forgetChannel();
        if (onConnectionChanged)
            onConnectionChanged(false);
    });
}

void DanmakuShareTool::disconnect() {
    // Without this, a connect request held for the old socket would open a new connection as soon
    // as that socket is released.
    m_pendingConnect.reset();
    forgetChannel();
}

// Clears the channel state at once and schedules the socket's release. Used both for a requested
// disconnect and after a failure; it does not call onConnectionChanged itself.
void DanmakuShareTool::forgetChannel() {
    channelNo.reset();
    shareURL.reset();
    isConnecting = false;
    isConnected = false;
    // Both a failure and a disconnect() can come here for the same socket; the flag makes sure
    // only one release is scheduled for it.
    if (!m_socket || m_releaseScheduled)
        return;
    m_retiring = true;
    m_releaseScheduled = true;
    // Becomes null if the socket is deleted during the wait, in which case releaseSocket() does
    // nothing.
    QPointer<QWebSocket> socket(m_socket);
    mainQueue().after(kReleaseDelayMs, this, [this, socket] { releaseSocket(socket); });
}

void DanmakuShareTool::releaseSocket(QWebSocket *socket) {
    if (!socket || socket != m_socket)
        return;
    // The members are reset before the socket is aborted, so the tool is ready for a new
    // connection by the time the held request is taken up below.
    m_socket = nullptr;
    m_retiring = false;
    m_releaseScheduled = false;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
    // Runs last, because connectShareChannel() returns early while m_socket is set. The exchange
    // empties the held request first, so it is used only once, even if the new attempt fails.
    if (std::optional<PendingConnect> pending = std::exchange(m_pendingConnect, std::nullopt))
        connectShareChannel(pending->voiceLanguage, pending->translateVoiceLanguage);
}

// Acts on "channelCreated" and "error" messages; text that is not a JSON object, or has another
// sendType, is ignored.
void DanmakuShareTool::handleShareServerMessage(const QString &text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return;
    const QJsonObject message = document.object();
    const QString sendType = message.value(QLatin1String("sendType")).toString();
    if (sendType == QLatin1String("channelCreated")) {
        // The number must be a non-empty JSON string; a numeric value is ignored and no channel is
        // announced.
        const QJsonValue number = message.value(QLatin1String("channelNo"));
        if (!number.isString() || number.toString().isEmpty())
            return;
        QString site = AppConfig::shareRoomSite().trimmed();
        while (site.endsWith(QLatin1Char('/')))
            site.chop(1);
        // Setting the number is what lets sendSharedSubtitle() start sending. A number "42" gives
        // a link ending in "/share/42", with one slash before "share" however many the configured
        // site ends with.
        channelNo = number.toString();
        shareURL = site + QStringLiteral("/share/") + *channelNo;
        const QString link = *shareURL;
        mainQueue().async(this, [this, number = *channelNo, link] {
            if (onChannelCreated)
                onChannelCreated(number, link);
        });
    } else if (sendType == QLatin1String("error")) {
        const QJsonValue detail = message.value(QLatin1String("message"));
        // The server's own text is passed on when it is a string, otherwise a general message; the
        // connection stays open either way.
        reportError(detail.isString() ? detail.toString() : kShareFailed);
    }
}

void DanmakuShareTool::sendSharedSubtitle(const QString &text, const QString &translateText, int messageType,
                                          const std::optional<QString> &name) {
    // Subtitles that come before the channel exists, or that hold only white space, are dropped
    // without an error.
    if (!m_socket || !channelNo || text.trimmed().isEmpty())
        return;
    const QString speaker = name ? name->trimmed() : QString();
    // An unpaired surrogate has no UTF-8 form and would reach the viewers as a replacement
    // character, so the whole message is refused with an error.
    if (!text.isValidUtf16() || !translateText.isValidUtf16() || !speaker.isValidUtf16()) {
        reportError(kBadMessage);
        return;
    }
    QJsonObject message{
        {QStringLiteral("sendType"), QStringLiteral("message")},
        {QStringLiteral("messageType"), messageType},
        {QStringLiteral("text"), text},
        {QStringLiteral("translateText"), translateText},
    };
    // The name is trimmed and left out when blank, while the text itself is sent with its white
    // space intact.
    if (!speaker.isEmpty())
        message.insert(QStringLiteral("name"), speaker);
    const QString json = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    m_socket->sendTextMessage(json);
    logPrint(QStringLiteral("会议弹幕共享写入数据") + json);
}

// Posts the error instead of calling the client directly, so onError does not run inside the call
// that failed. The handler is looked up when the posted call runs, so one set in the meantime is
// used.
void DanmakuShareTool::reportError(const QString &message) {
    mainQueue().async(this, [this, message] {
        if (onError)
            onError(message);
    });
}
