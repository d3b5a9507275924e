#pragma once

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

// Plays a server to a WebSocketLink over a loopback TCP connection and hands it bytes a fuzzer
// chose, so that the link's upgrade and frame readers see them as a server would send them.
//
// The input's first byte says how: bit 0 set, the server answers the upgrade correctly first
// and the rest are frames; clear, the rest is the upgrade's answer itself. Bits 1-4 give the
// size of the pieces the rest is written in (1 << n bytes, the link reading between pieces).
// The server then closes its side, so every input ends the link.
struct LinkReaderRun {
    bool connected = false;
    bool failed = false;       // the link never opened
    bool disconnected = false; // an open link ended
    bool ended = false;        // it reported its end within the harness's limit
    int closeCode = 0;
    QList<QByteArray> messages; // text and binary, in order
};

LinkReaderRun feedLinkReader(const uint8_t *data, size_t size);
