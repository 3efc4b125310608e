#include "testing/legacy_analysis.h"

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc/imgproc_c.h>

#include <cmath>
#include <stdexcept>

#include "analysis/contours/quadrilaterals.h"

using analysis::CornerCosine;
using rectangulos::AnalysisMode;
using rectangulos::QuadList;

namespace legacy {
namespace {

std::vector<cv::Point> ToPoints(CvSeq* seq) {
  std::vector<cv::Point> points(seq->total);
  for (int i = 0; i < seq->total; ++i)
    points[i] = *reinterpret_cast<CvPoint*>(cvGetSeqElem(seq, i));
  return points;
}

// Appends the quadrilaterals among the contours of one binary image.
void CollectQuadrilaterals(IplImage* binary, CvMemStorage* storage, CvSeq* quads) {
  CvSeq* contours = nullptr;
  cvFindContours(binary, storage, &contours, sizeof(CvContour), CV_RETR_LIST,
                 CV_CHAIN_APPROX_SIMPLE, cvPoint(0, 0));
  for (; contours; contours = contours->h_next) {
    CvSeq* result = cvApproxPoly(contours, sizeof(CvContour), storage, CV_POLY_APPROX_DP,
                                 cvContourPerimeter(contours) * 0.02, 0);
    if (result->total != 4 || std::fabs(cvContourArea(result, CV_WHOLE_SEQ)) <= 1000 ||
        !cvCheckContourConvexity(result)) {
      continue;
    }
    double s = 0;
    for (int i = 2; i < 5; ++i) {
      double t = std::fabs(CornerCosine(*(CvPoint*)cvGetSeqElem(result, i),
                                        *(CvPoint*)cvGetSeqElem(result, i - 2),
                                        *(CvPoint*)cvGetSeqElem(result, i - 1)));
      s = s > t ? s : t;
    }
    if (s < 0.3) {
      for (int i = 0; i < 4; ++i) cvSeqPush(quads, cvGetSeqElem(result, i));
    }
  }
}

}  // namespace

std::vector<std::vector<cv::Point>> FindContours(const cv::Mat& binary) {
  IplImage header = cvIplImage(binary);
  IplImage* image = cvCloneImage(&header);
  CvMemStorage* storage = cvCreateMemStorage(0);
  CvSeq* contours = nullptr;
  cvFindContours(image, storage, &contours, sizeof(CvContour), CV_RETR_LIST, CV_CHAIN_APPROX_SIMPLE,
                 cvPoint(0, 0));
  std::vector<std::vector<cv::Point>> result;
  for (; contours; contours = contours->h_next) result.push_back(ToPoints(contours));
  cvReleaseMemStorage(&storage);
  cvReleaseImage(&image);
  return result;
}

QuadList FindQuadrilaterals(const cv::Mat& frame) {
  IplImage header = cvIplImage(frame);
  CvSize size = cvSize(frame.cols & -2, frame.rows & -2);
  IplImage* timg = cvCloneImage(&header);
  IplImage* gray = cvCreateImage(size, 8, 1);
  IplImage* pyr = cvCreateImage(cvSize(size.width / 2, size.height / 2), 8, 3);
  CvMemStorage* storage = cvCreateMemStorage(0);
  CvSeq* quads = cvCreateSeq(0, sizeof(CvSeq), sizeof(CvPoint), storage);

  cvSetImageROI(timg, cvRect(0, 0, size.width, size.height));
  cvPyrDown(timg, pyr, CV_GAUSSIAN_5x5);
  cvPyrUp(pyr, timg, CV_GAUSSIAN_5x5);
  IplImage* tgray = cvCreateImage(size, 8, 1);
  for (int c = 1; c <= 3; ++c) {
    cvSetImageCOI(timg, c);
    cvCopy(timg, tgray, 0);
    for (int l = 0; l < 11; ++l) {
      if (l == 0) {
        cvCanny(tgray, gray, 0, 80, 5);
        cvDilate(gray, gray, 0, 1);
      } else {
        cvThreshold(tgray, gray, (l + 1) * 255 / 11, 255, CV_THRESH_BINARY);
      }
      CollectQuadrilaterals(gray, storage, quads);
    }
  }
  QuadList result = ToPoints(quads);
  cvReleaseImage(&gray);
  cvReleaseImage(&pyr);
  cvReleaseImage(&tgray);
  cvReleaseImage(&timg);
  cvReleaseMemStorage(&storage);
  return result;
}

cv::Mat DetectEdges(const cv::Mat& frame) {
  cv::Mat grey(frame.size(), CV_8UC1), edges(frame.size(), CV_8UC1);
  IplImage src = cvIplImage(frame), g = cvIplImage(grey), e = cvIplImage(edges);
  cvCvtColor(&src, &g, CV_BGR2GRAY);
  cvSmooth(&g, &g, CV_GAUSSIAN, 3, 3, 0, 0);
  cvCanny(&g, &e, 100, 250, 3);
  return edges;
}

// The lines call of a mode for a slider value.
CvSeq* HoughLines(IplImage* edges, CvMemStorage* storage, AnalysisMode mode, int slider) {
  switch (mode) {
    case AnalysisMode::kStandardHough:
      return cvHoughLines2(edges, storage, CV_HOUGH_STANDARD, 1, CV_PI / 180, 3 * slider, 0, 0);
    case AnalysisMode::kMultiScaleHough:
      return cvHoughLines2(edges, storage, CV_HOUGH_MULTI_SCALE, 4, CV_PI / 90, 6 * slider, 2, 2);
    case AnalysisMode::kContours:
    case AnalysisMode::kProbabilisticHough:
      break;
  }
  throw std::invalid_argument("no lines in this mode");
}

std::vector<cv::Vec2f> FindLines(const cv::Mat& edges, AnalysisMode mode, int slider) {
  cv::Mat copy = edges.clone();
  IplImage e = cvIplImage(copy);
  CvMemStorage* storage = cvCreateMemStorage(0);
  CvSeq* lines = nullptr;
  // The multi-scale call fails an assertion on some images; its storage is released before
  // the failure reaches the caller.
  try {
    lines = HoughLines(&e, storage, mode, slider);
  } catch (...) {
    cvReleaseMemStorage(&storage);
    throw;
  }
  std::vector<cv::Vec2f> result;
  for (int i = 0; i < MIN(lines->total, 100); ++i) {
    const float* line = reinterpret_cast<float*>(cvGetSeqElem(lines, i));
    result.emplace_back(line[0], line[1]);
  }
  cvReleaseMemStorage(&storage);
  return result;
}

std::vector<cv::Vec4i> FindSegments(const cv::Mat& edges, int slider) {
  cv::Mat copy = edges.clone();
  IplImage e = cvIplImage(copy);
  CvMemStorage* storage = cvCreateMemStorage(0);
  CvSeq* lines = cvHoughLines2(&e, storage, CV_HOUGH_PROBABILISTIC, 1, CV_PI / 90, slider, 50, 8);
  std::vector<cv::Vec4i> result;
  for (int i = 0; i < lines->total; ++i) {
    const CvPoint* line = reinterpret_cast<CvPoint*>(cvGetSeqElem(lines, i));
    result.emplace_back(line[0].x, line[0].y, line[1].x, line[1].y);
  }
  cvReleaseMemStorage(&storage);
  return result;
}

Found Analyse(const cv::Mat& frame, AnalysisMode mode, int slider) {
  Found found;
  if (frame.empty()) return found;
  switch (mode) {
    case AnalysisMode::kContours:
      if (frame.cols >= 2 && frame.rows >= 2) found.quads = FindQuadrilaterals(frame);
      return found;
    case AnalysisMode::kProbabilisticHough:
      found.edges = DetectEdges(frame);
      found.segments = FindSegments(found.edges, slider);
      return found;
    case AnalysisMode::kStandardHough:
    case AnalysisMode::kMultiScaleHough:
      found.edges = DetectEdges(frame);
      found.lines = FindLines(found.edges, mode, slider);
      return found;
  }
  throw std::invalid_argument("unknown analysis mode");
}

}  // namespace legacy
