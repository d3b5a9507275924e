#pragma once

// Tesseract's arithmetic runs on OpenMP threads that spin while they wait. On a busy desktop
// that spinning costs more than it gains (a page that takes a second can take minutes), and
// the recogniser gets its speed from reading bands on separate engines instead. OpenMP reads
// its limits once, when its library loads, which happens with the recognition engine's library
// (TextRecognizer loads that on first use): the limit is set just before.
class OcrThreads {
public:
    // Unless OMP_THREAD_LIMIT is already set, sets it to 1. Call before the recognition engine's
    // library is loaded (the application calls it first thing in main(): the web engine brings
    // OpenMP too); true when it set the limit.
    static bool limitMathThreads();
};
