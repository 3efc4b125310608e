// Where the image windows go by default: side by side in a row, in the larger of the spaces
// above and below the panel (below it, as the panel opens at the top of the screen), centred
// across the screen's available area, each at the frame's size unless the row would not fit,
// then all smaller by one factor, keeping the frame's aspect. Plain geometry in screen pixels,
// no window; any thread.
#ifndef APP_WINDOW_ARRANGEMENT_H_
#define APP_WINDOW_ARRANGEMENT_H_

#include <QMargins>
#include <QRect>
#include <QSize>

/// What a run's row of image windows is fitted to.
struct WindowRow {
  /// The screen's available area (without docks and panels of the desktop).
  QRect available;
  /// The control panel's outer geometry, its frame included.
  QRect panel;
  /// What the window manager adds around an image window: its frame and caption bar.
  QMargins frame;
  /// How many windows the row holds: "Entrada" and "Cuadrados", with "Bordes de Canny" 3.
  int windows = 2;
};

/// The client geometry (inside the window manager's frame) of the window at place slot of the
/// row, counted from 0 at the left, for images of size image shown above chrome more pixels of
/// the window's own bars. A slot beyond the row's windows goes next to them, moved left as far
/// as it must to stay on the screen.
QRect ArrangedWindow(const WindowRow& row, QSize image, int chrome, int slot);

#endif  // APP_WINDOW_ARRANGEMENT_H_
