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
  painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  return QIcon(image);
}

QIcon Letter(const QColor& AFill, QChar ALetter) {
  QPixmap image = BlankImage();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(AFill);
  painter.drawEllipse(QRectF(1, 1, 14, 14));
  QFont font = painter.font();
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, ImageSize, ImageSize), Qt::AlignCenter, QString(ALetter));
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
  RunImages.Add(Disc(QColor(60, 170, 60), QColor(30, 110, 30)));
  RunImages.Add(Letter(QColor(40, 90, 200), QLatin1Char('i')));
  RunImages.Add(Disc(QColor(170, 170, 170), QColor(100, 100, 100)));
  RunImages.Add(Triangle(QColor(250, 200, 40), QColor(160, 110, 0)));
  RunImages.Add(Letter(QColor(210, 40, 40), QLatin1Char('!')));
  OnResize = [this](TObject*) { DoResize(); };
}
