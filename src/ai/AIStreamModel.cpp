/*
 * Guards the answer text with one mutex, held for each access; readers receive a copy taken under
 * the lock.
 */
#include "ai/AIStreamModel.h"

QString AIStreamModel::responseText() const {
    std::lock_guard lock(m_mutex);
    return m_responseText;
}

void AIStreamModel::appendResponse(const QString &piece) {
    std::lock_guard lock(m_mutex);
    m_responseText += piece;
}

void AIStreamModel::setResponseText(const QString &text) {
    std::lock_guard lock(m_mutex);
    m_responseText = text;
}
