// libFuzzer's entry for the speech client's WebSocket reader; built with -DVELQO_FUZZ=ON
// (docs/speech-cloud-engines.md says how to run it).
#include <QCoreApplication>

#include <cstdlib>

#include "LinkReaderHarness.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const LinkReaderRun run = feedLinkReader(data, size);
    // The server always closes its side: a link that does not end from that hangs.
    if (!run.ended)
        std::abort();
    return 0;
}
