#include "video/guarded_frame_allocator.h"

#include <memory>

#include "video/guarded_buffer.h"

namespace {

// The bytes after a frame's last element, as FFmpeg leaves after its own pictures.
constexpr size_t kSlack = 64;

class Allocator final : public cv::MatAllocator {
 public:
  cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step,
                         cv::AccessFlag, cv::UMatUsageFlags) const override {
    CV_Assert(data == nullptr);
    size_t total = CV_ELEM_SIZE(type);
    for (int i = dims - 1; i >= 0; --i) {
      if (step) step[i] = total;
      total *= sizes[i];
    }
    auto buffer = std::make_unique<GuardedBuffer>();
    if (!buffer->Resize((total + 2 * kSlack - 1) / kSlack * kSlack)) {
      CV_Error(cv::Error::StsNoMem, "no memory for a guarded frame");
    }
    cv::UMatData* const u = new cv::UMatData(this);
    u->data = u->origdata = buffer->data();
    u->size = total;
    u->handle = buffer.release();
    return u;
  }

  bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override {
    return u != nullptr;
  }

  void deallocate(cv::UMatData* u) const override {
    if (!u) return;
    delete static_cast<GuardedBuffer*>(u->handle);
    delete u;
  }
};

}  // namespace

cv::MatAllocator* GuardedFrameAllocator() {
  // Never destroyed: frames may outlive every other static object.
  static Allocator* const allocator = new Allocator;
  return allocator;
}

bool IsGuardedFrame(const cv::Mat& frame) {
  return frame.u && frame.u->currAllocator == GuardedFrameAllocator() &&
         frame.data == frame.u->data && frame.isContinuous() &&
         frame.total() * frame.elemSize() == frame.u->size;
}
