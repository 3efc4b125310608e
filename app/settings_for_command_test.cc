// A settings file saved by the panel ("Guardar ajustes…") makes rectangulos-cli find what the
// panel finds in the same frames: the panel plays a clip with a region and filters, the command
// reads the file with --ajustes, and what each frame's line holds, drawn as the panel draws, is
// the panel's "Cuadrados" image, in every mode.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <opencv2/imgproc.hpp>
#include <regex>
#include <sstream>

#include "analysis/contours/quadrilateral_overlay.h"
#include "analysis/frame_region.h"
#include "analysis/hough_lines.h"
#include "analysis/modes.h"
#include "app/Unit1.h"
#include "app/fake_capture.h"
#include "app/gui_testing.h"
#include "settings/shared_settings.h"
#include "testing/avi_files.h"
#include "testing/run_command.h"
#include "testing/same_image.h"

using analysis::kModes;
using analysis::ModeRecord;

namespace {

// Rectangles of several sizes and shapes, and bars at several angles, moving a little from frame
// to frame: something for each filter to keep and something to leave out.
std::vector<cv::Mat> Scenes(int count) {
  std::vector<cv::Mat> frames;
  for (int i = 0; i < count; ++i) {
    cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(40, 40, 40));
    const cv::Point shift(3 * i, 2 * i);
    cv::rectangle(frame, cv::Rect(cv::Point(20, 20) + shift, cv::Size(120, 60)),
                  cv::Scalar(220, 220, 220), cv::FILLED);
    cv::rectangle(frame, cv::Rect(cv::Point(170, 30) + shift, cv::Size(40, 40)),
                  cv::Scalar(200, 180, 160), cv::FILLED);
    cv::rectangle(frame, cv::Rect(cv::Point(60, 130) + shift, cv::Size(150, 70)),
                  cv::Scalar(160, 200, 220), cv::FILLED);
    cv::line(frame, cv::Point(230, 20) + shift, cv::Point(300, 200) + shift,
             cv::Scalar(250, 250, 250), 3);
    cv::line(frame, cv::Point(10, 225) + shift, cv::Point(300, 215) + shift,
             cv::Scalar(250, 250, 250), 3);
    frames.push_back(frame);
  }
  return frames;
}

// The numbers of the list under key in a JSON line the command wrote.
std::vector<double> NumbersOf(const std::string& line, const std::string& key) {
  const std::string opening = "\"" + key + "\":[";
  const size_t start = line.find(opening);
  if (start == std::string::npos) return {};
  // The mode's list is followed by the filters, the line's last member.
  const size_t end = line.find(",\"filters\":", start);
  if (end == std::string::npos) return {};
  const std::string list = line.substr(start + opening.size(), end - start - opening.size());
  std::vector<double> numbers;
  static const std::regex number(R"([-+]?[0-9][0-9.eE+-]*)");
  for (std::sregex_iterator it(list.begin(), list.end(), number), stop; it != stop; ++it) {
    numbers.push_back(std::stod(it->str()));
  }
  return numbers;
}

// The frame with what line holds drawn on it within region, as the panel draws what it keeps.
cv::Mat Drawn(const cv::Mat& frame, const std::string& line, const cv::Rect& region) {
  const std::vector<double> quads = NumbersOf(line, "quads");
  rectangulos::QuadList vertices;
  for (size_t i = 0; i + 1 < quads.size(); i += 2) {
    vertices.emplace_back(static_cast<int>(quads[i]), static_cast<int>(quads[i + 1]));
  }
  const std::vector<double> ends = NumbersOf(line, "segments");
  std::vector<cv::Vec4i> segments;
  for (size_t i = 0; i + 3 < ends.size(); i += 4) {
    segments.emplace_back(static_cast<int>(ends[i]), static_cast<int>(ends[i + 1]),
                          static_cast<int>(ends[i + 2]), static_cast<int>(ends[i + 3]));
  }
  const std::vector<double> polar = NumbersOf(line, "lines");
  std::vector<cv::Vec2f> lines;
  for (size_t i = 0; i + 1 < polar.size(); i += 2) {
    // Written with nine digits, which read back as the same float.
    lines.emplace_back(static_cast<float>(polar[i]), static_cast<float>(polar[i + 1]));
  }
  cv::Mat drawn = analysis::DrawQuadrilaterals(frame, vertices);
  analysis::DrawSegments(segments, drawn);
  analysis::DrawLines(lines, drawn);
  cv::Mat within = frame.clone();
  const cv::Rect clipped = analysis::ClippedRegion(region, frame.size());
  drawn(clipped).copyTo(within(clipped));
  return within;
}

class SettingsForCommand : public testing::Test {
 protected:
  void SetUp() override {
    form.show();
    form.UseCaptureDevices(windows, SourceOpeners());
  }

  // The filters that keep some of what each mode finds in Scenes and leave some out.
  void TuneFilters() {
    form.Tuning->AreaCheck->setChecked(true);
    form.Tuning->AreaMin->setValue(2000);
    form.Tuning->AreaMax->setValue(20000);
    form.Tuning->AspectCheck->setChecked(true);
    form.Tuning->AspectMin->setValue(1);
    form.Tuning->AspectMax->setValue(2.5);
    form.Tuning->DirectionCheck->setChecked(true);
    form.Tuning->DirectionFrom->setValue(170);
    form.Tuning->DirectionTo->setValue(80);
    form.Tuning->LengthCheck->setChecked(true);
    form.Tuning->LengthMin->setValue(30);
  }

  TemporaryDirectory dir;
  TForm1 form;
  FakeImageWindows windows;
};

TEST_F(SettingsForCommand, AFileSavedInThePanelMakesTheCommandFindWhatThePanelFinds) {
  const std::vector<cv::Mat> frames = Scenes(3);
  const std::string clip = dir / "escenas.avi";
  WriteUncompressedAvi(clip, frames, true, 25);
  const cv::Rect region(10, 10, 290, 225);
  for (size_t mode = 0; mode < kModes.size(); ++mode) {
    const ModeRecord& record = kModes[mode];
    SCOPED_TRACE(record.command_name);
    form.ComboBox1->setCurrentIndex(static_cast<int>(mode));
    form.TrackBar1->setValue(20);
    form.Tuning->RegionField->setText("10,10,290,225");
    TuneFilters();
    const std::string file = dir / (std::string(record.command_name) + ".json");
    {
      ModalAnswers modals({ChooseFileNamed(file)});
      QTest::mouseClick(form.SaveSettingsButton, Qt::LeftButton);
      ASSERT_EQ(modals.Given(), 1u);
    }
    windows.shown.clear();
    form.RadioButton2->setChecked(true);
    {
      ModalAnswers modals({ChooseFileNamed(clip)});
      QTest::mouseClick(form.Button1, Qt::LeftButton);
    }
    const std::vector<cv::Mat> panel = windows.In(kQuadsWindow);
    ASSERT_EQ(panel.size(), frames.size());

    const CommandResult run = RunCommand(RECTANGULOS_CLI, {"--ajustes", file, "--json", "-", clip});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    size_t found = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      std::string line;
      ASSERT_TRUE(std::getline(lines, line)) << "frame " << i;
      EXPECT_NE(line.find(",\"filters\":" + FiltersJson(form.PanelSettings().filters) + "}"),
                std::string::npos)
          << line;
      found += NumbersOf(line, "quads").size() + NumbersOf(line, "lines").size() +
               NumbersOf(line, "segments").size();
      EXPECT_TRUE(SameImage(Drawn(frames[i], line, region), panel[i])) << "frame " << i << line;
    }
    EXPECT_GT(found, 0u) << "the filters keep something";
  }
}

}  // namespace
