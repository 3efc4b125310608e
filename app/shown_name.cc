#include "app/shown_name.h"

#include <QString>
#include <QVector>

namespace {

// True for a character that does something besides being drawn: moves the cursor, breaks the
// line, turns the text's direction, or hides itself.
bool ActsOnTheText(uint code_point) {
  switch (QChar::category(code_point)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string ShownName(const std::string& name) {
  // Qt reads each byte that is no UTF-8 as U+FFFD.
  const QString decoded = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
  QString shown;
  for (const uint code_point : decoded.toUcs4()) {
    shown += ActsOnTheText(code_point) ? QStringLiteral("?") : QString::fromUcs4(&code_point, 1);
  }
  return shown.toStdString();
}
