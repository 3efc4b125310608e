#include "analysis/contour_tracer.h"

#include <opencv2/imgproc/imgproc_c.h>

ContourTracer::ContourTracer() : storage_(cvCreateMemStorage(0)) {}

ContourTracer::~ContourTracer() { cvReleaseMemStorage(&storage_); }

size_t ContourTracer::FindLargeContours(cv::Mat& binary, double min_box_area,
                                        std::vector<std::vector<cv::Point>>& contours) {
  cvClearMemStorage(storage_);
  // The C finder clears the image's one-pixel frame itself, as FindContoursLikeLegacy does.
  CvMat image = cvMat(binary);
  CvSeq* first = nullptr;
  cvFindContours(&image, storage_, &first, sizeof(CvContour), CV_RETR_LIST, CV_CHAIN_APPROX_SIMPLE,
                 cvPoint(0, 0));
  size_t n = 0;
  for (CvSeq* seq = first; seq; seq = seq->h_next) {
    const CvRect box = reinterpret_cast<CvContour*>(seq)->rect;
    if (seq->total < 4 || static_cast<double>(box.width - 1) * (box.height - 1) <= min_box_area) {
      continue;
    }
    if (n == contours.size()) contours.emplace_back();
    contours[n].resize(seq->total);
    cvCvtSeqToArray(seq, contours[n].data(), CV_WHOLE_SEQ);
    ++n;
  }
  return n;
}
