#pragma once

#include <QString>

#include <functional>
#include <mutex>

#include "platform/audio/SharedCallback.h"

// One interview question put to the AI and the answer collected so far. The stream client
// appends on its own thread; the window reads on the main thread and may rebind onUpdate at any
// time, so both are guarded here.
class StreamModel {
public:
    qint64 id = 0; // the owner's number for this answer
    int type = 1;  // kind of answer wanted
    QString txt;   // the question
    QString role;  // the position applied for
    QString original_language;
    QString trans_language;

    QString responseText() const;
    void appendResponse(const QString &piece);
    // Why no answer came (empty while the answer is fine): set before didComplete.
    QString failure() const;
    void setFailure(const QString &reason);

    // After each piece, with the whole answer so far; on the stream's thread.
    SharedCallback<const QString &> onUpdate;
    // Once at the end, with id and the whole answer; on the stream's thread.
    std::function<void(qint64 id, const QString &responseText)> didComplete;

private:
    mutable std::mutex m_mutex;
    QString m_responseText;
    QString m_failure;
};
