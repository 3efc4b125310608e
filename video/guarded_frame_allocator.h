// Memory for frames FFmpeg writes into directly: a cv::Mat made with this allocator keeps its
// data in a GuardedBuffer, at least 64 bytes of slack and then a page that cannot be touched
// after its last element, so that a conversion writing past a frame's end stops the program at
// once instead of corrupting the heap.
#ifndef VIDEO_GUARDED_FRAME_ALLOCATOR_H_
#define VIDEO_GUARDED_FRAME_ALLOCATOR_H_

#include <opencv2/core.hpp>

/// The allocator, for cv::Mat::allocator; it lasts as long as the program.
cv::MatAllocator* GuardedFrameAllocator();

/// Whether frame is a whole, continuous matrix of its allocation made by GuardedFrameAllocator.
bool IsGuardedFrame(const cv::Mat& frame);

#endif  // VIDEO_GUARDED_FRAME_ALLOCATOR_H_
