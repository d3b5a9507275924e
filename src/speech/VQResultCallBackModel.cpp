/*
 * Decodes one frame from the service into optional records. decode() parses the JSON and hands the
 * header to VQHeaderRequestModel and the payload to decodePayload(), which uses one Fields reader
 * for each nested object. A reader remembers a type error while reading continues, so its ok() has
 * to be checked after the last read. An error at any level rejects the whole frame, while unknown
 * keys are ignored.
 */
#include "speech/VQResultCallBackModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Reads the members of one object; a present member of the wrong type spoils the whole.
class Fields {
public:
    explicit Fields(const QJsonObject &o)
        : m_o(o) {}
    bool ok() const { return m_ok; }

    void text(const char *key, std::optional<QString> &out) {
        const QJsonValue v = present(key);
        if (v.isUndefined())
            return;
        if (v.isString())
            out = v.toString();
        else
            fail();
    }
    void integer(const char *key, std::optional<qint64> &out) {
        const QJsonValue v = present(key);
        if (v.isUndefined())
            return;
        const double d = v.toDouble();
        if (v.isDouble() && d == double(qint64(d)))
            out = qint64(d);
        else
            fail();
    }
    void real(const char *key, std::optional<double> &out) {
        const QJsonValue v = present(key);
        if (v.isUndefined())
            return;
        if (v.isDouble())
            out = v.toDouble();
        else
            fail();
    }
    // A wrong type is recorded as a failure and also returned as undefined, so the caller skips
    // the nested block and the error surfaces at its later ok() check.
    QJsonValue object(const char *key) {
        const QJsonValue v = present(key);
        if (!v.isUndefined() && !v.isObject())
            fail();
        return v.isObject() ? v : QJsonValue(QJsonValue::Undefined);
    }
    QJsonValue array(const char *key) {
        const QJsonValue v = present(key);
        if (!v.isUndefined() && !v.isArray())
            fail();
        return v.isArray() ? v : QJsonValue(QJsonValue::Undefined);
    }
    void fail() { m_ok = false; }

private:
    // Null is turned into undefined here, so for each reader above a null member counts as absent
    // and not as a wrong type.
    QJsonValue present(const char *key) const {
        const QJsonValue v = m_o.value(QLatin1String(key));
        return v.isNull() ? QJsonValue(QJsonValue::Undefined) : v;
    }
    QJsonObject m_o;
    bool m_ok = true;
};

std::optional<VQPayloadCallBackModel> decodePayload(const QJsonObject &o) {
    VQPayloadCallBackModel p;
    Fields f(o);
    f.text("session_id", p.sessionId);
    f.integer("index", p.index);
    f.integer("time", p.time);
    f.integer("begin_time", p.beginTime);
    f.text("result", p.result);
    f.real("confidence", p.confidence);
    f.integer("status", p.status);
    if (const QJsonValue words = f.array("words"); words.isArray()) {
        // The list is created before the loop, so "words": [] gives an empty list, while a missing
        // or null member leaves the optional empty.
        p.words.emplace();
        for (const QJsonValue &item : words.toArray()) {
            if (!item.isObject())
                return std::nullopt;
            VQWordsCallBackModel w;
            Fields wf(item.toObject());
            wf.text("text", w.text);
            wf.integer("startTime", w.startTime);
            wf.integer("endTime", w.endTime);
            // Each word has its own reader, whose failure f doesn't see, so it must be checked
            // here.
            if (!wf.ok())
                return std::nullopt;
            p.words->append(w);
        }
    }
    if (const QJsonValue stash = f.object("stash_result"); stash.isObject()) {
        VQStashCallBackModel s;
        Fields sf(stash.toObject());
        sf.integer("sentenceId", s.sentenceId);
        sf.integer("beginTime", s.beginTime);
        sf.text("text", s.text);
        sf.integer("currentTime", s.currentTime);
        if (!sf.ok())
            return std::nullopt;
        p.stashResult = s;
    }
    if (!f.ok())
        return std::nullopt;
    return p;
}

} // namespace

std::optional<VQResultCallBackModel> VQResultCallBackModel::decode(const QByteArray &frame) {
    const QJsonDocument doc = QJsonDocument::fromJson(frame);
    if (!doc.isObject())
        return std::nullopt;
    VQResultCallBackModel m;
    Fields f(doc.object());
    if (const QJsonValue header = f.object("header"); header.isObject()) {
        // A header that is present gets defaults for its missing fields; one that is absent stays
        // empty.
        m.header = VQHeaderRequestModel::fromJson(header.toObject());
        if (!m.header)
            return std::nullopt;
    }
    if (const QJsonValue payload = f.object("payload"); payload.isObject()) {
        m.payload = decodePayload(payload.toObject());
        if (!m.payload)
            return std::nullopt;
    }
    if (!f.ok())
        return std::nullopt;
    return m;
}
