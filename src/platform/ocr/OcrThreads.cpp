/*
 * Caps OpenMP through the process environment, leaving even an empty existing value alone.
 */
#include "platform/ocr/OcrThreads.h"

#include <QByteArray>

bool OcrThreads::limitMathThreads() {
    if (qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"))
        return false;
    qputenv("OMP_THREAD_LIMIT", "1");
    return true;
}
