// One capture run: open the selected source, then show, pump and analyse frame after frame
// until the source ends, a key is pressed in an image window, or a stop is requested. The status
// bar under "Cuadrados" tells what each frame's analysis found and the rate frames go by, and
// once the run is over, how it ended.
// Everything here runs on the GUI thread but the analysis, which runs on a thread of the run's
// own, each frame analysed while the one before it is shown (app/analysis_ahead.h); the panel's
// handlers run nested inside the run, while it processes pending GUI messages once per frame.
#ifndef APP_CAPTURE_LOOP_H_
#define APP_CAPTURE_LOOP_H_

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/frame_analyser.h"
#include "app/analysis_seams.h"
#include "app/player/player_commands.h"
#include "app/source_opening.h"
#include "rectangulos/filters.h"
#include "video/frame_source.h"

/// Set by "Parar vídeo" and by closing the panel; cleared when a capture run starts and tested
/// before every frame.
extern bool StopRequested;

/// Name of the window with the upright frame before analysis.
inline constexpr const char* kInputWindow = "Entrada";

/// Told to the user when a frame's analysis failed, which ends the run.
inline constexpr const char* kAnalysisFailedMessage =
    "No se ha podido analizar un fotograma; la reproducción se ha detenido.";

/// Where a run is, for the panel's position bar and its text.
struct RunPosition {
  /// Whether a run is in progress; the rest says nothing when not.
  bool running = false;
  bool paused = false;
  /// The frame shown: its number (from 0, as the command counts) and time (seconds).
  long frame = 0;
  double time = 0;
  /// The file's frames and duration once its index is read; 0 for a camera or before.
  long frames = 0;
  double duration = 0;
  /// Whether the bar may go to another frame; why not, when not.
  bool seekable = false;
  std::string no_bar;
};

/// The panel values and operations a capture run uses, besides those the analysis reads.
/// Those of the player, the sources beyond any camera and one file, and tracking have defaults:
/// a panel without them plays as fast as it can, never pauses, filters and tracks nothing.
class CapturePanel : public AnalysisPanel {
 public:
  /// True when the camera is the source, false when a video file is.
  virtual bool CameraSelected() const = 0;
  /// Asks the user for a file: its full path, or nothing when the user cancels.
  virtual std::optional<std::string> ChooseFile() = 0;
  /// Asks the user for what to play from files: by default ChooseFile's one file.
  virtual ChosenInput ChooseInput();
  /// The camera asked for when the camera is the source: by default any available one.
  virtual CameraRequest CameraChoice() const { return {}; }
  /// The address typed when a network stream is the source, which then goes before the camera
  /// and the files; none when it is not.
  virtual std::optional<std::string> StreamAddress() const { return std::nullopt; }
  /// Enables or disables the start button.
  virtual void SetStartButtonEnabled(bool enabled) = 0;
  /// Shows text in a modal box with one OK button and returns when it is closed.
  virtual void ShowMessage(const std::string& text) = 0;
  /// Delivers every queued GUI event to its handler, then returns.
  virtual void ProcessPendingMessages() = 0;

  /// The oldest command the player's controls gave and the run has not taken, or none.
  virtual std::optional<PlayerCommand> TakeCommand() { return std::nullopt; }
  /// Times the video's own rate the run plays at, or none: as fast as it can ("Máxima").
  virtual std::optional<double> Speed() const { return std::nullopt; }
  /// The filters after the analysis that are on, read with the settings.
  virtual rectangulos::DetectionFilters CurrentFilters() const { return {}; }
  /// The part of the frame analysed, read with the settings; none for the whole frame.
  virtual std::optional<cv::Rect> CurrentRegion() const { return std::nullopt; }
  /// The rectangle being dragged on "Entrada" for a region, in the frame's pixels.
  virtual std::optional<cv::Rect> RegionBeingDrawn() const { return std::nullopt; }
  /// Tells where the run is; once more with running false when it is over.
  virtual void ShowPosition(const RunPosition&) {}
  /// A run of the file at path has started.
  virtual void VideoOpened(const std::string&) {}
  /// Has the GUI thread's event loop wake up soon; any thread (the frame index's, once read).
  virtual void WakeUp() {}
  /// Whether the frames shown are tracked ("Seguimiento").
  virtual bool TrackingOn() const { return false; }
  /// Asks the user for the folder to save crops into: its path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseCropFolder() { return std::nullopt; }
};

/// The image windows: they show images and a line of text under them, and are polled for a key
/// pressed in any of them.
class ImageWindows : public ImageDisplay {
 public:
  /// Shows text in the status bar of a window already shown, until the next text replaces it.
  virtual void ShowStatus(const std::string& window, const std::string& text) = 0;
  /// Waits up to delay_ms for a key pressed in an image window; its code, or -1.
  virtual int PollKey(int delay_ms) = 0;
  /// Waits in the GUI event loop, delivering events, until some arrive or until passes
  /// (without: until some arrive), never spinning; a key pressed in an image window meanwhile,
  /// or -1. Without a loop of its own, a poll.
  virtual int WaitForEvents(std::optional<std::chrono::steady_clock::time_point>) {
    return PollKey(1);
  }
  /// The time waits are measured against and frames are due by: the steady clock's in every
  /// loop but a test's, whose own clock moves only as its waits and analyses let it.
  virtual std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
};

/// Performs one capture run from beginning to end, each frame analysed by analyse (Analyse,
/// unless a test or benchmark says otherwise) on the run's analysis thread, with the panel's
/// settings as they were when its analysis started; returns when it is over, with the start
/// button enabled again and no analysis running. A source that cannot be opened is told with its
/// name and reason (app/source_opening.h); one that turns out damaged or cut short, a stream
/// that breaks or stalls, or a frame the analysis fails on, ends the run with a message, and so
/// do images of which none could be shown.
void RunCapture(CapturePanel& panel, ImageWindows& windows, const SourceOpeners& open = {},
                const analysis::FrameAnalyser& analyse = rectangulos::Analyse);

#endif  // APP_CAPTURE_LOOP_H_
