// Unit1: the control panel. The user picks the camera or a video file, an analysis mode and a
// threshold, and starts and stops capture runs (also with a video file named on the command line
// or dropped on it); the panel is also the CapturePanel a run reads
// its values from, at the moment of use. The program owns the one panel and points Form1 at it.
// GUI thread only; a capture run runs inside Button1Click, and the other handlers run nested
// in it while it processes pending messages.
#ifndef APP_UNIT1_H_
#define APP_UNIT1_H_

#include "app/capture_loop.h"
#include "app/form_library.h"
#include "app/highgui_windows.h"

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

  /// "Abrir vídeo": one capture run, from start to end.
  void Button1Click();
  /// "Parar vídeo": asks the capture run in progress to stop.
  void Button2Click();
  /// The panel is closing: asks the capture run in progress to stop.
  void FormClose();
  /// Places the panel at the top edge of the screen, centred horizontally.
  void FormCreate();

  rectangulos::AnalysisSettings CurrentSettings() const override;
  bool CameraSelected() const override;
  std::optional<std::string> ChooseFile() override;
  void SetStartButtonEnabled(bool enabled) override;
  void ShowMessage(const std::string& text) override;
  void ProcessPendingMessages() override;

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
};

/// The program's one control panel, once created.
extern TForm1* Form1;

#endif  // APP_UNIT1_H_
