#include "app/window_arrangement.h"

#include <algorithm>

namespace {

// The taller of the parts of the available area above and below the panel; all of it when the
// panel lies elsewhere.
QRect SpaceBesidePanel(const QRect& available, const QRect& panel) {
  if (!available.intersects(panel)) return available;
  const QRect above(available.left(), available.top(), available.width(),
                    panel.top() - available.top());
  const QRect below(available.left(), panel.bottom() + 1, available.width(),
                    available.bottom() - panel.bottom());
  return above.height() > below.height() ? above : below;
}

// The image's size, or smaller with the same aspect (rounded down) so that count windows, each
// extra larger than its image, fit side by side in space. Integer arithmetic keeps a size that
// just fits from losing a pixel to rounding.
QSize ShownSize(QSize image, QSize space, QSize extra, int count) {
  int width = std::min(image.width(), (space.width() - count * extra.width()) / count);
  int height = std::min(image.height(), space.height() - extra.height());
  if (qint64(width) * image.height() <= qint64(height) * image.width()) {
    height = int(qint64(width) * image.height() / image.width());
  } else {
    width = int(qint64(height) * image.width() / image.height());
  }
  return QSize(std::max(1, width), std::max(1, height));
}

}  // namespace

QRect ArrangedWindow(const WindowRow& row, QSize image, int chrome, int slot) {
  const QRect space = SpaceBesidePanel(row.available, row.panel);
  const QMargins& frame = row.frame;
  const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom() + chrome);
  const QSize shown = ShownSize(image, space.size(), extra, row.windows);
  const int outer_width = shown.width() + extra.width();
  const int row_left = space.left() + (space.width() - row.windows * outer_width) / 2;
  const int rightmost = space.left() + space.width() - outer_width;
  const int left = std::max(space.left(), std::min(row_left + slot * outer_width, rightmost));
  return QRect(left + frame.left(), space.top() + frame.top(), shown.width(),
               shown.height() + chrome);
}
