#include "cli/run/out_of_memory.h"

#include <new>
#include <opencv2/core.hpp>

bool OutOfMemory(const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return true;
  const auto* library = dynamic_cast<const cv::Exception*>(&failure);
  return library && library->code == cv::Error::StsNoMem;
}
