// The memory a run keeps for its frames, bounded by bytes rather than by cores: how many frames
// a file may have in flight, on how many threads, and how many of OpenCV's threads the contours
// mode's searches may use, so that the bytes they need stay within one budget for the whole
// process, with the frame threads of the file's decoder, which are given what the frames leave.
// Frames of up to 1920 x 1080 get as many in flight as the cores ask for; 8K frames get fewer.
// Runs over many files share the budget: a file starts only while a file at the pixel limit
// could still start, and its frames go into flight only once its bytes fit.
//
// The plan is a pure function. The process's budget is one object, used from any thread.
#ifndef CLI_RUN_FRAME_BUDGET_H_
#define CLI_RUN_FRAME_BUDGET_H_

#include <condition_variable>

#include "locks/mutex.h"
#include "rectangulos/analysis.h"
#include "video/decoder_threads.h"

/// Bytes the frames in flight of the whole process may take, measured as the peak resident
/// size less the ~55 MB the program takes before its first frame.
constexpr long long kFrameBudgetBytes = 1'100'000'000;

/// The frame threads of a file's decoder (video/decoder_threads.h).
struct DecoderThreads {
  int count = 1;
  /// The bytes each thread beyond the first takes, per pixel of the frames.
  double bytes_per_pixel = 0;
};

/// What a run over one file keeps per pixel of its frames.
struct FrameCosts {
  rectangulos::AnalysisMode mode = rectangulos::AnalysisMode::kContours;
  /// Whether the analysis draws images (a video is written).
  bool images = false;
  /// Videos written, 0 to 2.
  int videos = 0;
  /// Whether the tracks' best crops are kept (--recortes).
  bool crops = false;
  DecoderThreads decoder = {};
};

/// How a run over one file analyses its frames.
struct FramePlan {
  /// Threads of the pipeline, 0 when frames are analysed on the caller's.
  int threads = 0;
  int frames_in_flight = 1;
  /// Threads the contours mode's searches may use (OpenCV's).
  int search_threads = 1;
};

/// The bytes plan needs with frames of size.
long long PlanBytes(const FrameCosts& costs, const FramePlan& plan, cv::Size size);

/// wanted (the frames in flight asked for, on up to cores threads, the searches on up to
/// search_threads) or, when it needs more than the budget, fewer threads with fewer frames each
/// in proportion, then fewer search threads; one frame on the caller's thread at least.
FramePlan PlanWithin(const FrameCosts& costs, cv::Size size, int wanted, int cores,
                     int search_threads);

/// The most frame threads, up to most, that a decoder of such pictures may have beside plan
/// within the budget, with room left for the pictures it keeps; 1 at least.
DecoderThreads DecoderThreadsBeside(FrameCosts costs, const FramePlan& plan,
                                    const DecodedPicture& picture, int most);

/// The bytes a file at the pixel limit takes before its frames go into flight: the frame being
/// decoded, the one read ahead and the decoder's, on one thread.
long long StartingBytes();

/// The process's budget: reservations of bytes, granted while they fit or when nothing else is
/// held. A file of a run over many runs on a thread of its own, made once the file may start,
/// and holds what that thread reserves until the thread has ended, so that the next file starts
/// only once this one's source, encoders, outputs and working buffers are gone.
class FrameBudget {
 public:
  /// What a file holds of the budget until it ends. Owned by whoever runs the file's thread.
  struct File {
    bool starting = false;
    long long bytes = 0;
    bool alone = false;
  };

  /// The process's one budget.
  static FrameBudget& Process();
  /// Waits until a file may start: no other start is waiting for its reservation and a file at
  /// the pixel limit would fit. Its start is then under way.
  void AwaitStart(File& file);
  /// Makes what the calling thread reserves file's, held until EndFile; its first reservation
  /// ends file's start.
  static void AttachThread(File& file);
  /// Ends file once its thread has ended: hands back what it holds, and ends its start if still
  /// under way (it failed before its frames). Any thread.
  void EndFile(File& file);
  /// Waits until bytes fit (alone: until nothing else is held, and nothing else is granted
  /// while it is held); ends the start of the calling thread's file.
  void Reserve(long long bytes, bool alone);
  /// Hands back what Reserve granted; on a thread with a file, only at its EndFile.
  void Release(long long bytes, bool alone);

 private:
  Mutex mutex_;
  std::condition_variable changed_;
  long long held_ GUARDED_BY(mutex_) = 0;
  bool alone_held_ GUARDED_BY(mutex_) = false;
  bool starting_ GUARDED_BY(mutex_) = false;
};

#endif  // CLI_RUN_FRAME_BUDGET_H_
