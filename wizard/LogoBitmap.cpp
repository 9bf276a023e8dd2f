#include "wizard/LogoBitmap.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kDeep(0x0b, 0x4f, 0x6c);
const QColor kLight(0x1f, 0x8a, 0xa8);
const QColor kAccent(0xf2, 0xa5, 0x41);

// The mark: a rounded tile with a ring and a tail, the family's "Q", and a
// small accent dot.
void DrawMark(QPainter& painter, const QRectF& tile) {
  QLinearGradient fill(tile.topLeft(), tile.bottomRight());
  fill.setColorAt(0.0, kLight);
  fill.setColorAt(1.0, kDeep);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  const qreal radius = tile.width() * 0.22;
  painter.drawRoundedRect(tile, radius, radius);

  const qreal unit = tile.width();
  const QPointF centre = tile.center() - QPointF(unit * 0.03, unit * 0.03);
  QPen ring(Qt::white, unit * 0.12, Qt::SolidLine, Qt::RoundCap);
  painter.setPen(ring);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, unit * 0.25, unit * 0.25);
  painter.drawLine(centre + QPointF(unit * 0.12, unit * 0.12), centre + QPointF(unit * 0.31, unit * 0.31));

  painter.setPen(Qt::NoPen);
  painter.setBrush(kAccent);
  painter.drawEllipse(QPointF(tile.right() - unit * 0.2, tile.top() + unit * 0.2), unit * 0.075, unit * 0.075);
}

}  // namespace

QPixmap LoadLogoBitmap(const QSize& size, qreal devicePixelRatio) {
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  if (size.isEmpty()) return pixmap;

  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // A square tile as high as the room allows, with a small margin, at the
  // right: the logo sits in the header's top right corner.
  const qreal side = qMin<qreal>(size.height(), size.width()) * 0.9;
  const QRectF tile(size.width() - side - (size.height() - side) / 2, (size.height() - side) / 2, side, side);
  DrawMark(painter, tile);
  return pixmap;
}
