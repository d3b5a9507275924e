#include "ai/StreamModel.h"

QString StreamModel::responseText() const {
    std::lock_guard lock(m_mutex);
    return m_responseText;
}

void StreamModel::appendResponse(const QString &piece) {
    std::lock_guard lock(m_mutex);
    m_responseText += piece;
}
