#pragma once

// Tesseract's arithmetic runs on OpenMP threads that spin while they wait. On a busy desktop
// that spinning costs more than it gains (a page that takes a second can take minutes), and
// the recogniser gets its speed from reading bands on separate engines instead. OpenMP reads
// its limits once, when the library loads, so a process sets them by starting itself again.
class OcrThreads {
public:
    // Call first thing in main(): unless OMP_THREAD_LIMIT is already set, sets it to 1 and
    // replaces the process with a fresh start of the same program and arguments. Returns only
    // when nothing had to change (or the restart failed, which leaves things as they were).
    static void limitMathThreads(char **argv);
};
