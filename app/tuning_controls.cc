#include "app/tuning_controls.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <opencv2/highgui.hpp>
#include <tuple>
#include <variant>

#include "settings/shared_settings.h"

using rectangulos::DetectionFilters;
using rectangulos::Range;

namespace {

// One filter's row: its check box and number fields, each change told.
struct FilterRow {
  QCheckBox* check;
  QDoubleSpinBox* low;
  QDoubleSpinBox* high;
};

FilterRow AddFilterRow(TForm& form, int left, int top, const QString& caption, double lowest,
                       double highest, double low, double high, int decimals, bool pair) {
  FilterRow row{
      AddCheckBox(form, {left, top, 120, 22}, caption),
      AddNumberField(form, {left + 124, top, 80, 22}, lowest, highest, low, decimals),
      pair ? AddNumberField(form, {left + 208, top, 84, 22}, lowest, highest, high, decimals)
           : nullptr};
  return row;
}

std::optional<Range> RangeOf(const QCheckBox* check, const QDoubleSpinBox* low,
                             const QDoubleSpinBox* high, bool may_wrap) {
  if (!check->isChecked() || (!may_wrap && low->value() > high->value())) return std::nullopt;
  return Range{low->value(), high->value()};
}

void SetRow(QCheckBox* check, QDoubleSpinBox* low, QDoubleSpinBox* high,
            const std::optional<Range>& range) {
  check->setChecked(range.has_value());
  if (!range) return;
  low->setValue(range->low);
  if (high) high->setValue(range->high);
}

}  // namespace

TuningControls::TuningControls(TForm& form, int left, std::function<void(PlayerCommand)> give)
    : QObject(&form), give_(std::move(give)) {
  CreateRegion(form, left);
  CreateFilters(form, left);
}

void TuningControls::CreateRegion(TForm& form, int left) {
  RegionLabel = AddLabel(form, {left, 12, 44, 16}, "Región:");
  RegionField = AddTextField(form, {left + 48, 8, 170, 24}, "todo el fotograma");
  RegionField->setToolTip("x,y,ancho,alto en píxeles del fotograma, o arrastre sobre «Entrada»");
  ClearRegionButton = AddButton(form, {left + 222, 8, 70, 24}, "Quitar", false);
  QObject::connect(RegionField, &QLineEdit::editingFinished, this, [this] { Changed(); });
  OnClick(ClearRegionButton, [this] {
    SetRegion(std::nullopt);
    Changed();
  });
}

void TuningControls::CreateFilters(TForm& form, int left) {
  FiltersLabel = AddLabel(form, {left, 40, 292, 16}, "Filtros después del análisis:");
  const FilterRow area =
      AddFilterRow(form, left, 60, "Área (px²):", 0, 1e9, 1000, 1000000, 0, true);
  const FilterRow aspect = AddFilterRow(form, left, 86, "Aspecto:", 1, 1000, 1, 3, 2, true);
  const FilterRow direction =
      AddFilterRow(form, left, 112, "Dirección (°):", 0, 180, 80, 100, 0, true);
  const FilterRow length =
      AddFilterRow(form, left, 138, "Longitud mínima:", 0, 100000, 50, 0, 0, false);
  std::tie(AreaCheck, AreaMin, AreaMax) = std::tie(area.check, area.low, area.high);
  std::tie(AspectCheck, AspectMin, AspectMax) = std::tie(aspect.check, aspect.low, aspect.high);
  std::tie(DirectionCheck, DirectionFrom, DirectionTo) =
      std::tie(direction.check, direction.low, direction.high);
  LengthCheck = length.check;
  LengthMin = length.low;
  DirectionCheck->setToolTip("De 0 (horizontal) a 180 grados; de 170 a 10 da la vuelta por 0");
  for (QCheckBox* check : {AreaCheck, AspectCheck, DirectionCheck, LengthCheck}) {
    QObject::connect(check, &QCheckBox::toggled, this, [this] { Changed(); });
  }
  for (QDoubleSpinBox* field :
       {AreaMin, AreaMax, AspectMin, AspectMax, DirectionFrom, DirectionTo, LengthMin}) {
    QObject::connect(field, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                     [this] { Changed(); });
  }
}

std::optional<cv::Rect> TuningControls::Region() const {
  const std::string text = RegionField->text().trimmed().toStdString();
  if (text.empty()) return std::nullopt;
  const std::variant<cv::Rect, std::string> region = RegionFromText(text);
  if (const cv::Rect* rect = std::get_if<cv::Rect>(&region)) return *rect;
  return std::nullopt;
}

void TuningControls::SetRegion(const std::optional<cv::Rect>& region) {
  RegionField->setText(region ? QString("%1,%2,%3,%4")
                                    .arg(region->x)
                                    .arg(region->y)
                                    .arg(region->width)
                                    .arg(region->height)
                              : QString());
}

DetectionFilters TuningControls::Filters() const {
  DetectionFilters filters;
  filters.quad_area = RangeOf(AreaCheck, AreaMin, AreaMax, false);
  filters.quad_aspect = RangeOf(AspectCheck, AspectMin, AspectMax, false);
  filters.direction = RangeOf(DirectionCheck, DirectionFrom, DirectionTo, true);
  if (LengthCheck->isChecked()) filters.min_segment_length = LengthMin->value();
  return filters;
}

void TuningControls::SetFilters(const DetectionFilters& filters) {
  SetRow(AreaCheck, AreaMin, AreaMax, filters.quad_area);
  SetRow(AspectCheck, AspectMin, AspectMax, filters.quad_aspect);
  SetRow(DirectionCheck, DirectionFrom, DirectionTo, filters.direction);
  const std::optional<double> length = filters.min_segment_length;
  SetRow(LengthCheck, LengthMin, nullptr,
         length ? std::optional<Range>(Range{*length, *length}) : std::nullopt);
}

void TuningControls::InputMouse(int event, int x, int y, int flags) {
  const cv::Point at(std::max(x, 0), std::max(y, 0));
  if (event == cv::EVENT_RBUTTONDOWN) {
    SetRegion(std::nullopt);
    Changed();
  } else if (event == cv::EVENT_LBUTTONDOWN) {
    drag_start_ = at;
  } else if (drag_start_ && event == cv::EVENT_MOUSEMOVE && (flags & cv::EVENT_FLAG_LBUTTON)) {
    drawn_ = cv::Rect(*drag_start_, at);
    give_({PlayerCommand::Kind::kRedrawInput});
  } else if (drag_start_ && event == cv::EVENT_LBUTTONUP) {
    const cv::Rect region(*drag_start_, at);
    drag_start_.reset();
    drawn_.reset();
    // A click alone is no region.
    if (region.width >= 2 && region.height >= 2) {
      SetRegion(region);
      Changed();
    }
    give_({PlayerCommand::Kind::kRedrawInput});
  }
}
