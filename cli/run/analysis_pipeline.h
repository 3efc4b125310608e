// Frames analysed side by side: a few threads of the pipeline's own each take the earliest frame
// given and not yet under way, and the analyses are taken back in the order the frames came.
// While one frame's results are written the next frames are analysed, so that a run over one
// file uses the cores even where the analysis itself runs on one (the probabilistic transform).
// With videos, each frame's images are encoded there too, right after its analysis, and only
// the JPEG bytes are kept with the frame. More frames are in flight than there are threads, so that
// a frame that takes long does not leave the other threads waiting for it to be taken. How many,
// and on how many threads, is decided at the first frame, when its size is known, within the
// process's memory budget (cli/run/frame_budget.h): large frames get fewer; the budget is held
// until the pipeline ends. The decoder's frame threads are given what the frames leave of the
// budget.
//
// Used on one thread. The analyser and the encoders are called on the pipeline's threads, one
// frame at a time on each, several at once; each thread keeps the analysis's working buffers from
// frame to frame. The threads block every signal, so signals reach the caller's thread as before.
// With one frame in flight there are no threads: each frame is analysed on the caller's thread when
// it is taken. Giving the first frame may wait for other runs of the process to hand back memory,
// and, for a frame too large for the contours mode's searches on every core, lowers OpenCV's
// threads for the rest of the process.
#ifndef CLI_RUN_ANALYSIS_PIPELINE_H_
#define CLI_RUN_ANALYSIS_PIPELINE_H_

#include <condition_variable>
#include <exception>
#include <thread>
#include <vector>

#include "analysis/frame_analyser.h"
#include "cli/outputs/frame_writers.h"
#include "cli/outputs/video_encoders.h"
#include "cli/run/frame_budget.h"
#include "locks/mutex.h"
#include "video/decoder_threads.h"

/// How many frames a run over one file has in flight in mode, per thread of the pipeline (each
/// measured best): four in the probabilistic mode, whose transform runs on one thread; two in the
/// contours mode, whose searches spread over the cores but leave one idle while a frame is
/// smoothed and its last searches end; in the others one in all, whose analysis spreads over the
/// cores itself (more measured no faster there), but two per thread when videos are written, so
/// that frames' images are encoded while the next frames are analysed.
int FramesInFlightFor(rectangulos::AnalysisMode mode, bool videos = false);

/// The frame threads the decoder of a run over one file may have: as many, up to the CPUs the
/// process may use, as fit in the budget beside the frames_in_flight the pipeline will keep for
/// frames of the decoder's size (fewer where the budget asks) with costs.
DecoderThreads DecoderThreadsFor(const FrameCosts& costs, const DecodedPicture& picture,
                                 int frames_in_flight);

/// Analyses frames_in_flight frames at once at most (fewer where the budget asks), on one
/// thread per CPU the process may use (video/usable_cpus.h) up to four (two at least when more than
/// one frame is in flight), results in order.
class AnalysisPipeline {
 public:
  /// encoders: those of the videos the frames' images go to, if any, which must outlive the
  /// pipeline; crops: whether the run's tracker keeps crops, whose bytes the budget holds too;
  /// decoder: the frame threads of the source's decoder, counted in the budget.
  AnalysisPipeline(const analysis::FrameAnalyser& analyse, rectangulos::AnalysisSettings settings,
                   int frames_in_flight, VideoEncoders* encoders = nullptr, bool crops = false,
                   DecoderThreads decoder = {});
  /// Waits for the frames still being analysed; their results are dropped.
  ~AnalysisPipeline();
  AnalysisPipeline(const AnalysisPipeline&) = delete;
  AnalysisPipeline& operator=(const AnalysisPipeline&) = delete;

  /// Whether another frame may be given before the oldest is taken.
  bool HasRoom() const { return in_flight_ < static_cast<int>(slots_.size()); }
  /// Frames given and not yet taken.
  int InFlight() const { return in_flight_; }
  /// The image to put the next frame in (its pixels may be reused after the frame is taken);
  /// only when HasRoom().
  cv::Mat& NextFrame();
  /// Starts analysing the frame put in NextFrame().
  void Give();
  /// The oldest frame's analysis, once done, and its videos' images into videos when given
  /// (the analysis then keeps none); throws what the analyser threw. Only when InFlight() > 0.
  rectangulos::FrameAnalysis TakeOldest(FrameVideos* videos = nullptr);
  /// The frame whose analysis TakeOldest gave last, until the next frame is put in NextFrame().
  const cv::Mat& TakenFrame() const { return slots_[taken_].frame; }

 private:
  // A frame and what its analysis gave: the caller's until given, then the pipeline thread's
  // that takes it until its state is done, then the caller's again.
  struct Slot {
    cv::Mat frame;
    rectangulos::FrameAnalysis found;
    FrameVideos videos;
    std::exception_ptr failure;
  };
  // Where a slot is in its hand-over to the pipeline's threads.
  struct SlotState {
    // Given and not yet under way, and when, counted in frames given.
    bool given = false;
    long turn = 0;
    bool done = false;
  };

  /// Fits the frames in flight and the threads to the budget for frames of size; starts the
  /// threads.
  void Plan(cv::Size size);
  void Work();
  /// Analyses the slot's frame and encodes its images; the failure kept in the slot.
  void Analyse(Slot& slot);
  /// The index of the slot given earliest of those not yet under way, or -1.
  int EarliestGiven() REQUIRES(mutex_);

  const analysis::FrameAnalyser analyse_;
  const rectangulos::AnalysisSettings settings_;
  VideoEncoders* const encoders_;
  const bool crops_;
  const DecoderThreads decoder_;
  bool planned_ = false;
  // The bytes reserved in the process's budget, and whether alone.
  long long reserved_ = 0;
  bool alone_ = false;
  std::vector<Slot> slots_;
  std::vector<std::thread> threads_;
  int oldest_ = 0, in_flight_ = 0, taken_ = 0;
  Mutex mutex_;
  std::condition_variable changed_;
  // One for each of slots_.
  std::vector<SlotState> states_ GUARDED_BY(mutex_);
  long turns_ GUARDED_BY(mutex_) = 0;
  bool stopping_ GUARDED_BY(mutex_) = false;
};

#endif  // CLI_RUN_ANALYSIS_PIPELINE_H_
