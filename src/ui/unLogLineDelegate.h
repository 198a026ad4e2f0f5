// Draws the lines of the log window. A new line moves every line below it,
// so the whole tree is drawn again for each; laying a line's text out is most
// of that, so the layouts of the lines on screen are kept and only new lines
// are laid out. User-interface thread only.
#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

struct TLogLine;

class TLogLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

 private:
  const QStaticText& LaidOut(const TLogLine* ALine, const QString& AText, const QFont& AFont) const;

  // By line; a line whose text differs (its place reused after the window
  // emptied) is laid out again.
  mutable QHash<const TLogLine*, QStaticText> FLaidOut;
};
