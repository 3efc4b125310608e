// Detection of convex, nearly right-angled quadrilaterals in a colour frame: the analysis of
// the contours mode.
#ifndef ANALYSIS_CONTOURS_QUADRILATERALS_H_
#define ANALYSIS_CONTOURS_QUADRILATERALS_H_

#include <opencv2/core.hpp>

#include "rectangulos/analysis.h"

namespace analysis {

/// Cosine of the angle at p0 between the edges p0->p1 and p0->p2; 0 for a degenerate corner.
double CornerCosine(cv::Point p1, cv::Point p2, cv::Point p0);

/// True for a polygon the detector reports: 4 vertices, area over 1000, convex, and the corners
/// at its second, third and fourth vertices within about 17.5 degrees of a right angle.
bool QualifiesAsQuadrilateral(const std::vector<cv::Point>& polygon);

/// Finds the quadrilaterals of a BGR frame over 3 channels x 11 binarisations. Frames under 2
/// pixels wide or high yield none.
rectangulos::QuadList FindQuadrilaterals(const cv::Mat& frame);

}  // namespace analysis

#endif  // ANALYSIS_CONTOURS_QUADRILATERALS_H_
