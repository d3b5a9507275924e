#pragma once

// Tesseract's arithmetic runs on OpenMP threads that spin while they wait. On a busy desktop
// that spinning costs more than it gains (a page that takes a second can take minutes), and
// the recogniser gets its speed from reading bands on separate engines instead. OpenMP reads
// OMP_THREAD_LIMIT once, as its library loads; with Qt that is at the start of the process
// (Qt Core needs libb2, which needs OpenMP), so the recognition engine also caps the OpenMP
// regions of every thread that runs Tesseract itself (TesseractRecognizer). The variable is still
// set before the engine loads, for a process that did not have OpenMP yet and for the programs
// the process starts.
class OcrThreads {
public:
    // Unless OMP_THREAD_LIMIT is already set, sets it to 1 (TextRecognizer calls it before it
    // loads the recognition engine); true when it set the limit.
    static bool limitMathThreads();
};
