// Memory kept in the process from one frame to the next. Each frame's analysis returns images
// of megabytes, allocated anew; glibc's adaptive thresholds would, depending on which
// allocations came before, hand them to mmap or trim them off the heap, and every page of the
// next frame's images would fault in again (some 90,000 minor faults in 60 frames at
// 1280 x 720 against 12,000). It changes the whole process's allocator, so it is for the
// programs that analyse frame after frame, not for the library other programs load.
#ifndef PROCESS_FRAME_MEMORY_H_
#define PROCESS_FRAME_MEMORY_H_

/// Fixes the allocator's thresholds: blocks under 32 MB come from the heap, which is trimmed
/// only past 32 MB free. Not higher: the heaps of the threads' own arenas are 64 MB at most, so
/// with 64 MB they would never be trimmed, and each arena a thread left would keep up to 64 MB
/// in memory for whichever thread takes it up next. Call once, before the first frame; any
/// thread.
void KeepFreedMemoryBetweenFrames();

/// Hands what the allocator keeps free between its blocks, in every arena, back to the system:
/// after a file's frames, so that the next file's do not stand beside them. Any thread.
void ReturnFreedMemory();

#endif  // PROCESS_FRAME_MEMORY_H_
