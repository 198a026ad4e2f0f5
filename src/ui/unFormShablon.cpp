/*
 * Draws the template window's five status pictures with QPainter on transparent 16 by 16 pixmaps
 * and adds them to RunImages in a fixed order. It then routes the form's resize event to the
 * virtual DoResize, which subclasses override.
 */
#include "unFormShablon.h"

#include <QPainter>
#include <QPixmap>

namespace {
constexpr int ImageSize = 16;

QPixmap BlankImage() {
  QPixmap image(ImageSize, ImageSize);
  image.fill(Qt::transparent);
  return image;
}

QIcon Disc(const QColor& AFill, const QColor& AEdge) {
  QPixmap image = BlankImage();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(AEdge, 1));
  painter.setBrush(AFill);
  // An 11-pixel disc starting at 2.5 leaves a margin of about two pixels. The half-pixel origin
  // puts the 1-pixel edge on pixel centres, which keeps it sharp under antialiasing.
  painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  return QIcon(image);
}

enum class TMark { Info, Alert };

// A white "i" (dot over a stem) or "!" (stem over a dot) on a disc, drawn as
// shapes: a letter in a font would load that font before the first window
// is shown.
QIcon MarkedDisc(const QColor& AFill, TMark AMark) {
  QPixmap image = BlankImage();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(AFill);
  painter.drawEllipse(QRectF(1, 1, 14, 14));
  painter.setBrush(Qt::white);
  const bool info = AMark == TMark::Info;
  // The 2-wide stem at x 7 and the 2.5-wide dot at x 6.75 both centre on x 8. For "i" the dot sits
  // at y 3 and the stem runs from 6.5 to 12.5; for "!" the stem runs from 3.5 to 9.5 and the dot
  // sits at 10.5.
  painter.drawRect(QRectF(7, info ? 6.5 : 3.5, 2, 6));
  painter.drawEllipse(QRectF(6.75, info ? 3 : 10.5, 2.5, 2.5));
  return QIcon(image);
}

QIcon Triangle(const QColor& AFill, const QColor& AEdge) {
  QPixmap image = BlankImage();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(AEdge, 1));
  painter.setBrush(AFill);
  const QPointF corners[3] = {{8, 1.5}, {14.5, 14.5}, {1.5, 14.5}};
  painter.drawPolygon(corners, 3);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(QPointF(8, 6), QPointF(8, 10));
  painter.drawPoint(QPointF(8, 12.5));
  return QIcon(image);
}
}  // namespace

TfmShablon::TfmShablon(QWidget* AOwner) : TForm(AOwner) {
  setObjectName(QStringLiteral("fmShablon"));
  setWindowTitle(QStringLiteral("fmShablon"));
  move(213, 106);
  resize(495, 304);
  // The order of the adds gives the indices the header lists: green disc for running 0, blue "i"
  // for information 1, grey disc for untyped 2, yellow triangle for warning 3, red "!" for error
  // 4.
  RunImages.Add(Disc(QColor(60, 170, 60), QColor(30, 110, 30)));
  RunImages.Add(MarkedDisc(QColor(40, 90, 200), TMark::Info));
  RunImages.Add(Disc(QColor(170, 170, 170), QColor(100, 100, 100)));
  RunImages.Add(Triangle(QColor(250, 200, 40), QColor(160, 110, 0)));
  RunImages.Add(MarkedDisc(QColor(210, 40, 40), TMark::Alert));
  OnResize = [this](TObject*) { DoResize(); };
}
