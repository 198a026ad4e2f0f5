#include "unLogLineDelegate.h"

#include <QApplication>
#include <QPainter>

#include "unLogLines.h"

namespace {
// More than a tall window shows; past it the kept layouts start again.
constexpr qsizetype KeptLayouts = 512;
}  // namespace

const QStaticText& TLogLineDelegate::LaidOut(const TLogLine* ALine, const QString& AText, const QFont& AFont) const {
  auto found = FLaidOut.find(ALine);
  if (found != FLaidOut.end() && found->text() == AText) return *found;
  if (FLaidOut.size() >= KeptLayouts) FLaidOut.clear();
  QStaticText text(AText);
  text.setTextFormat(Qt::PlainText);
  text.setPerformanceHint(QStaticText::AggressiveCaching);
  text.prepare(QTransform(), AFont);
  return *FLaidOut.insert(ALine, text);
}

// The style draws the row's background, selection and picture; the text is
// drawn from its kept layout where the style would put it.
void TLogLineDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const {
  const TLogLine* line = TLogLines::LineOf(AIndex);
  if (!line) return QStyledItemDelegate::paint(APainter, AOption, AIndex);
  QStyleOptionViewItem option = AOption;
  initStyleOption(&option, AIndex);
  // Without its text the style neither lays it out nor draws it; the text's
  // place beside the picture is the same.
  option.text.clear();
  const QWidget* widget = option.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const QRect place = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
  const QStaticText& text = LaidOut(line, line->Text, option.font);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  // A line wider than its place ends in an ellipsis, as the style draws it.
  if (text.size().width() > place.width() - 2 * margin)
    return QStyledItemDelegate::paint(APainter, AOption, AIndex);
  style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);

  const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  const QPalette::ColorRole role = option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
  APainter->save();
  APainter->setClipRect(place);
  APainter->setFont(option.font);
  APainter->setPen(option.palette.color(group, role));
  const double top = place.top() + (place.height() - text.size().height()) / 2;
  APainter->drawStaticText(QPointF(place.left() + margin, top), text);
  APainter->restore();
}
