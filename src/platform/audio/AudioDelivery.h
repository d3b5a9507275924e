#pragma once

// How a recorder hands its captured audio (16-bit mono PCM) on.
enum class AudioDelivery {
    // Chunks of exactly PcmChunker::kSpeechChunkBytes (20 ms), for engines that take whole
    // chunks; audio that does not fill a chunk waits for the audio that completes it.
    wholeChunks,
    // Each piece as the sound server hands it over, at once, whatever its length (whole samples):
    // no byte waits for later audio. For streams that take any payload size, such as the cloud
    // speech service.
    asCaptured,
};
