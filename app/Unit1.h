// Unit1: the control panel. The user picks the camera or a video file, an analysis mode and a
// threshold, and starts and stops capture runs (also with a video file named on the command line
// or dropped on it, or one of the recent videos); beside them, the player's controls (speed,
// pause, step, seek), the region and the filters, tracking and its crops, and the settings saved
// and opened as a file the command reads too; under them, which camera in which mode, and a
// network stream. The file dialog also takes several images, or a folder of them. The panel is also
// the CapturePanel a run reads its values from, at the moment of use. The program owns the one
// panel and points Form1 at it. GUI thread only; a capture run runs inside Button1Click, and the
// other handlers run nested in it while it processes pending messages.
#ifndef APP_UNIT1_H_
#define APP_UNIT1_H_

#include "app/capture_loop.h"
#include "app/form_library.h"
#include "app/highgui_windows.h"
#include "app/player_controls.h"
#include "app/source_controls.h"
#include "app/tracking_controls.h"
#include "app/tuning_controls.h"
#include "settings/shared_settings.h"

/// The control panel form.
class TForm1 : public TForm, public CapturePanel {
 public:
  /// Builds the panel with its start values and runs FormCreate.
  TForm1();

  QPushButton* Button1;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  TOpenDialog* OpenDialog1;
  QPushButton* Button2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QComboBox* ComboBox1;
  QLabel* Label4;
  QLabel* Label5;
  QSlider* TrackBar1;
  /// The threshold's value, beside the slider.
  QLabel* ThresholdValue;
  PlayerControls* Player;
  TuningControls* Tuning;
  QLabel* RecentLabel;
  QComboBox* RecentBox;
  QPushButton* OpenRecentButton;
  QPushButton* SaveSettingsButton;
  QPushButton* OpenSettingsButton;
  TOpenDialog* SaveSettingsDialog;
  TOpenDialog* OpenSettingsDialog;
  TrackingControls* Tracking;
  TOpenDialog* CropFolderDialog;
  SourceControls* Sources;

  /// "Abrir vídeo": one capture run, from start to end.
  void Button1Click();
  /// "Parar vídeo": asks the capture run in progress to stop.
  void Button2Click();
  /// The panel is closing: asks the capture run in progress to stop.
  void FormClose();
  /// Places the panel at the top edge of the screen, centred horizontally.
  void FormCreate();
  /// "Guardar ajustes…": writes the panel's settings to a file chosen.
  void SaveSettingsClick();
  /// "Abrir ajustes…": takes the settings of a file chosen, all of them or, when it cannot be
  /// read, none.
  void OpenSettingsClick();
  /// "Abrir reciente": plays the recent video chosen.
  void OpenRecentClick();
  /// The settings as the panel shows them.
  SharedSettings PanelSettings() const;
  /// Shows settings in the panel's controls.
  void ShowSettings(const SharedSettings& settings);

  rectangulos::AnalysisSettings CurrentSettings() const override;
  bool CameraSelected() const override;
  std::optional<std::string> ChooseFile() override;
  ChosenInput ChooseInput() override;
  CameraRequest CameraChoice() const override;
  std::optional<std::string> StreamAddress() const override;
  bool TrackingOn() const override;
  std::optional<std::string> ChooseCropFolder() override;
  void SetStartButtonEnabled(bool enabled) override;
  void ShowMessage(const std::string& text) override;
  void ProcessPendingMessages() override;
  std::optional<PlayerCommand> TakeCommand() override;
  std::optional<double> Speed() const override;
  rectangulos::DetectionFilters CurrentFilters() const override;
  std::optional<cv::Rect> CurrentRegion() const override;
  std::optional<cv::Rect> RegionBeingDrawn() const override;
  void ShowPosition(const RunPosition& position) override;
  void VideoOpened(const std::string& path) override;
  void WakeUp() override;

  /// Selects "Entrada de AVI" and plays the video file at path, without asking for a file, once
  /// the panel is on screen and the handler in progress has returned; nothing while a run is in
  /// progress. For a file named on the command line or dropped on the panel.
  void OpenVideo(const QString& path);
  /// The video files named on the command line: plays the first as OpenVideo does, and a
  /// message, shown first, tells that the others are not opened.
  void OpenVideos(const QStringList& paths);

  /// For tests: the image windows and source openers that later capture runs use.
  void UseCaptureDevices(ImageWindows& windows, SourceOpeners open);

 protected:
  /// Takes the drag of one local file when no run is in progress.
  void dragEnterEvent(QDragEnterEvent* event) override;
  /// Plays the file dropped.
  void dropEvent(QDropEvent* event) override;
  /// Notes when the panel's window is first on screen, for OpenVideo.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateCredits();
  void CreateFileControls();
  void CreateSourceAndTrackingControls();
  void ChainTabs();
  void ShowRecentVideos();
  void ConnectHandlers();
  /// Where a run's image windows go: in a row under the panel, on the panel's screen.
  WindowRow ImageWindowRow() const;
  void PlayVideoSoon(const QString& path);

  HighguiWindows highgui_windows_;
  ImageWindows* windows_ = &highgui_windows_;
  SourceOpeners open_;
  // The file the next run plays instead of asking for one.
  std::optional<std::string> file_to_open_;
  // The file OpenVideo plays once the panel is on screen.
  QString video_when_shown_;
  // Tracking as "Seguimiento" was last set, or as the settings file opened last said (none when
  // it did not say, written back so).
  std::optional<bool> tracking_;
};

/// The program's one control panel, once created.
extern TForm1* Form1;

#endif  // APP_UNIT1_H_
