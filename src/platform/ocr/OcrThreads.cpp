#include "platform/ocr/OcrThreads.h"

#include <cstdlib>
#include <unistd.h>

void OcrThreads::limitMathThreads(char **argv) {
    if (std::getenv("OMP_THREAD_LIMIT"))
        return;
    setenv("OMP_THREAD_LIMIT", "1", 1);
    execv("/proc/self/exe", argv);
}
