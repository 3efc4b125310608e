// The tracker on small generated clips of sheets whose true corners are known
// (testing/sheet_clips.h), fed what the contours mode finds in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <opencv2/core/utility.hpp>
#include <set>
#include <vector>

#include "rectangulos/analysis.h"
#include "rectangulos/tracking.h"
#include "testing/sheet_clips.h"
#include "testing/track_scores.h"

using rectangulos::FrameAnalysis;
using rectangulos::Track;
using rectangulos::TrackCrop;
using rectangulos::TrackedFrame;
using rectangulos::Tracker;
using rectangulos::TrackerSettings;

namespace {

FrameAnalysis Found(const cv::Mat& frame) {
  return rectangulos::Analyse(
      frame, {rectangulos::AnalysisMode::kContours, rectangulos::kDefaultThreshold, false});
}

// The small scene's frames, made once.
const std::vector<SheetFrame>& SmallClip() {
  static const std::vector<SheetFrame> frames = [] {
    const SheetClip clip(SmallSheetScene("pequeña"));
    std::vector<SheetFrame> made;
    for (int i = 0; i < clip.scene().frames; ++i) made.push_back(clip.Frame(i));
    return made;
  }();
  return frames;
}

constexpr double kFrameTime = 1.0 / 30;

// Every frame's tracks, and the run's end, with the analysis and the tracker run on OpenCV's
// pool of the given size.
std::vector<TrackedFrame> TrackClip(int threads, const TrackerSettings& settings = {}) {
  const int before = cv::getNumThreads();
  cv::setNumThreads(threads);
  Tracker tracker(settings);
  std::vector<TrackedFrame> frames;
  for (size_t i = 0; i < SmallClip().size(); ++i) {
    const cv::Mat& image = SmallClip()[i].image;
    frames.push_back(tracker.Update(Found(image), i * kFrameTime, image));
  }
  frames.push_back(tracker.Finish());
  cv::setNumThreads(before);
  return frames;
}

bool SameTracks(const TrackedFrame& a, const TrackedFrame& b) {
  if (a.tracks.size() != b.tracks.size() || a.ended != b.ended) return false;
  for (size_t i = 0; i < a.tracks.size(); ++i) {
    const Track &s = a.tracks[i], &t = b.tracks[i];
    if (s.id != t.id || s.state != t.state || s.corners != t.corners || s.seen != t.seen ||
        s.age != t.age || s.raw_index != t.raw_index) {
      return false;
    }
  }
  return true;
}

TEST(TrackerOnClips, GivesTheSameTracksWhateverTheThreadCount) {
  const std::vector<TrackedFrame> one = TrackClip(1), many = TrackClip(8);
  ASSERT_EQ(one.size(), many.size());
  for (size_t i = 0; i < one.size(); ++i) EXPECT_TRUE(SameTracks(one[i], many[i])) << i;
  // And the same again: nothing is kept from one tracker to another.
  const std::vector<TrackedFrame> again = TrackClip(8);
  for (size_t i = 0; i < one.size(); ++i) EXPECT_TRUE(SameTracks(one[i], again[i])) << i;
}

TEST(TrackerOnClips, FollowsEachSheetWithOneIdMoreCloselyThanItsFindings) {
  Tracker tracker;
  TrackScorer scorer;
  for (size_t i = 0; i < SmallClip().size(); ++i) {
    const SheetFrame& frame = SmallClip()[i];
    const FrameAnalysis found = Found(frame.image);
    scorer.Add(frame.sheets, found.quads,
               tracker.Update(found, i * kFrameTime, frame.image).tracks);
  }
  const TrackScores& s = scorer.scores();
  EXPECT_EQ(s.objects, 2);
  EXPECT_EQ(s.switches, 0);
  EXPECT_EQ(s.fragments, 0);
  EXPECT_LT(s.RawCoverage(), 0.75) << "the premise: a clip where findings miss often";
  EXPECT_GE(s.TrackCoverage(), 0.9);
  EXPECT_LT(s.TrackError(), s.RawError());
  ASSERT_GT(s.raw_jitter_pairs, 5);
  EXPECT_LE(s.TrackJitter(), s.RawJitter() / 2);
}

// Each track that became stable leaves one crop, handed out when it ends, of the sheet's own
// proportions and within the size asked for.
TEST(TrackerOnClips, KeepsOneStraightCropOfEachStableTrack) {
  TrackerSettings settings;
  settings.best_crops = true;
  settings.crop_longest_side = 64;
  const std::vector<TrackedFrame> frames = TrackClip(4, settings);
  std::set<std::int64_t> stable, cropped;
  for (const TrackedFrame& frame : frames) {
    for (const Track& t : frame.tracks) {
      if (t.state == rectangulos::TrackState::kStable) stable.insert(t.id);
    }
    for (const TrackCrop& crop : frame.crops) {
      EXPECT_TRUE(cropped.insert(crop.id).second) << "one crop a track";
      EXPECT_NE(std::find(frame.ended.begin(), frame.ended.end(), crop.id), frame.ended.end());
      EXPECT_EQ(std::max(crop.image.cols, crop.image.rows), 64);
      EXPECT_GE(crop.sharpness, 0) << "0 where no edge was fitted: the frame's own outline";
      EXPECT_EQ(crop.seconds, crop.frame * kFrameTime);
    }
  }
  EXPECT_EQ(cropped, stable);
  // The sheets' crops have their proportions: 80 x 110 and 70 x 50.
  std::vector<double> aspects;
  for (const TrackedFrame& frame : frames) {
    for (const TrackCrop& crop : frame.crops) {
      aspects.push_back(static_cast<double>(crop.image.cols) / crop.image.rows);
    }
  }
  const auto near = [&](double aspect) {
    return std::any_of(aspects.begin(), aspects.end(),
                       [&](double a) { return std::fabs(a / aspect - 1) < 0.06; });
  };
  EXPECT_TRUE(near(80.0 / 110));
  EXPECT_TRUE(near(70.0 / 50));
}

TEST(TrackerOnClips, HandsOutCopiesOfTheCropsKeptSoFar) {
  TrackerSettings settings;
  settings.best_crops = true;
  Tracker tracker(settings);
  for (size_t i = 0; i < 8; ++i) {
    tracker.Update(Found(SmallClip()[i].image), i * kFrameTime, SmallClip()[i].image);
  }
  std::vector<TrackCrop> crops = tracker.BestCrops();
  ASSERT_FALSE(crops.empty());
  const cv::Mat kept = crops[0].image.clone();
  crops[0].image.setTo(cv::Scalar::all(0));
  const std::vector<TrackCrop> again = tracker.BestCrops();
  EXPECT_EQ(cv::norm(again[0].image, kept, cv::NORM_INF), 0);
}

}  // namespace
