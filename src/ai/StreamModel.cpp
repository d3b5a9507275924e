/*
 * One mutex guards both strings. The getters return copies, so a reader's text stays unchanged
 * while the stream thread appends more.
 */
#include "ai/StreamModel.h"

QString StreamModel::responseText() const {
    std::lock_guard lock(m_mutex);
    return m_responseText;
}

void StreamModel::appendResponse(const QString &piece) {
    std::lock_guard lock(m_mutex);
    m_responseText += piece;
}

QString StreamModel::failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

void StreamModel::setFailure(const QString &reason) {
    std::lock_guard lock(m_mutex);
    m_failure = reason;
}
