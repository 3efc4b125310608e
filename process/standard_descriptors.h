// The three standard descriptors, made sure of before a program opens any file: a file opened
// while one of them is closed would take its number, and then receive what is written to
// standard output or standard error. The stand-in cannot be written, so that output meant for a
// closed descriptor fails as it would have, instead of vanishing as into /dev/null. Called once,
// first thing in main, on the main thread.
#ifndef PROCESS_STANDARD_DESCRIPTORS_H_
#define PROCESS_STANDARD_DESCRIPTORS_H_

/// Opens /dev/null, read-only, on whichever of descriptors 0, 1 and 2 is closed.
void OpenClosedStandardDescriptors();

#endif  // PROCESS_STANDARD_DESCRIPTORS_H_
