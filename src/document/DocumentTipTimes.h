#pragma once

// How long the document pages' tips stay on screen, in milliseconds.
inline constexpr int kDocumentTipMs = 1500;
inline constexpr int kDocumentCopyTipMs = 1000;
