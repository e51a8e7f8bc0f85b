/*
 * Draws the button pictures and the window icon as vector shapes in grid units. Each public
 * function wraps a drawing lambda in an icon engine, so painting waits until the icon is rendered;
 * the lambda then gets the colours for the mode and hands them to the shape helpers. The helpers
 * leave their pen and brush set on the painter, so code that draws after one has to set its own.
 */
#include "kvToolbarGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include "kvGlyphIconEngine.h"

namespace {

using TkvDraw = TkvGlyphIconEngine::TkvDraw;

// QIcon takes ownership of the engine, so the bare new needs no delete.
QIcon Drawn(TkvDraw draw) {
  return QIcon(new TkvGlyphIconEngine(std::move(draw)));
}

QPen Line(const QColor& colour, double width = 1.8) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A portrait page with a folded top-right corner.
void Page(QPainter& p, const QRectF& r, const QColor& ink) {
  // The fold follows the width: a page 12 wide gets a corner of 4.2.
  const double fold = r.width() * 0.35;
  QPainterPath page;
  page.moveTo(r.left(), r.top());
  page.lineTo(r.right() - fold, r.top());
  page.lineTo(r.right(), r.top() + fold);
  page.lineTo(r.right(), r.bottom());
  page.lineTo(r.left(), r.bottom());
  page.closeSubpath();
  p.setPen(Line(ink, 1.5));
  p.setBrush(Qt::white);
  p.drawPath(page);
  // The outline only cuts the corner off; these two lines draw the flap folded over it.
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Height is fixed, from 6 to 18 with the tip at 12, so the two x values alone choose the
// direction: a tip left of the base points left.
void Triangle(QPainter& p, double tipX, double baseX, const QColor& ink) {
  QPainterPath t;
  t.moveTo(tipX, 12);
  t.lineTo(baseX, 6);
  t.lineTo(baseX, 18);
  t.closeSubpath();
  p.setPen(Line(ink, 1.2));
  p.setBrush(ink);
  p.drawPath(t);
}

void Magnifier(QPainter& p, const QColor& ink) {
  p.setPen(Line(ink, 2.2));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
  // The handle starts just outside the rim, which crosses the diagonal at 10 + 6.5 × 0.707, about
  // 14.6.
  p.drawLine(QPointF(14.8, 14.8), QPointF(21, 21));
}

// A three-quarter circle ending in an arrow head, clockwise or not.
void TurnArrow(QPainter& p, bool clockwise, const QColor& accent) {
  p.setPen(Line(accent, 1.8));
  p.setBrush(Qt::NoBrush);
  const QRectF circle(3, 3, 18, 18);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
  // clockwise arrow's arc therefore begins at its head: 120° on radius 9 is (12 − 4.5, 12 − 7.8),
  // the point (7.5, 4.2) used below. The other arrow is its mirror image, from 60°.
  p.drawArc(circle, clockwise ? 120 * 16 : 60 * 16, clockwise ? 270 * 16 : -270 * 16);
  const QPointF end = clockwise ? QPointF(7.5, 4.2) : QPointF(16.5, 4.2);
  const double dx = clockwise ? 1 : -1;
  QPainterPath head;
  // dx flips the head sideways, so its tip lies to the right for clockwise and to the left
  // otherwise.
  head.moveTo(end + QPointF(4.2 * dx, -0.3));
  head.lineTo(end + QPointF(-0.4 * dx, -3.2));
  head.lineTo(end + QPointF(0.2 * dx, 3.0));
  head.closeSubpath();
  p.setBrush(accent);
  p.setPen(Line(accent, 1));
  p.drawPath(head);
}

// The heads reach 2.5 inwards from each end, so they stay apart only while right exceeds left by
// more than 5.
void DoubleArrow(QPainter& p, double left, double right, double y, const QColor& accent) {
  p.setPen(Line(accent, 1.6));
  p.drawLine(QPointF(left, y), QPointF(right, y));
  p.drawLine(QPointF(left, y), QPointF(left + 2.5, y - 2.5));
  p.drawLine(QPointF(left, y), QPointF(left + 2.5, y + 2.5));
  p.drawLine(QPointF(right, y), QPointF(right - 2.5, y - 2.5));
  p.drawLine(QPointF(right, y), QPointF(right - 2.5, y + 2.5));
}

void DrawGlyph(TkvToolbarGlyphs::TkvGlyph glyph, QPainter& p, const QColor& ink,
               const QColor& accent) {
  using G = TkvToolbarGlyphs::TkvGlyph;
  // There is no default case, so a glyph added to the enum without a case here would draw nothing.
  switch (glyph) {
    case G::glOpen: {
      QPainterPath back;
      back.moveTo(2.5, 19.5);
      back.lineTo(2.5, 5);
      back.lineTo(8.5, 5);
      back.lineTo(10.5, 7.5);
      back.lineTo(18.5, 7.5);
      back.lineTo(18.5, 10);
      p.setPen(Line(ink, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawPath(back);
      QPainterPath front;
      front.moveTo(2.5, 19.5);
      front.lineTo(6, 10);
      front.lineTo(22, 10);
      front.lineTo(18.5, 19.5);
      front.closeSubpath();
      p.setBrush(accent);
      // Drawn second so that the filled flap closes the folder, whose back is an open path. The
      // ink pen is still set and outlines it.
      p.drawPath(front);
      break;
    }
    case G::glSave:
      p.setPen(Line(ink, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF({{3, 14}, {3, 20.5}, {21, 20.5}, {21, 14}}));
      p.setPen(Line(accent, 2.2));
      p.drawLine(QPointF(12, 3), QPointF(12, 15));
      p.drawPolyline(QPolygonF({{7.5, 10.5}, {12, 15}, {16.5, 10.5}}));
      break;
    case G::glPrint:
      p.setPen(Line(ink, 1.5));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7, 3, 10, 6));
      p.setBrush(ink);
      // The order makes the layers: the body goes over the lower edge of the upper sheet, and the
      // lower sheet then covers the body from y 14 down.
      p.drawRoundedRect(QRectF(2.5, 9, 19, 8), 1.5, 1.5);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7, 14, 10, 7));
      p.setPen(Line(accent, 1.2));
      p.drawLine(QPointF(9, 17), QPointF(15, 17));
      p.drawLine(QPointF(9, 19), QPointF(13, 19));
      break;
    case G::glActualSize: {
      Page(p, QRectF(4, 2.5, 16, 19), ink);
      QFont font(QStringLiteral("DejaVu Sans"));
      font.setBold(true);
      // The text becomes a path, so 7 means grid units here and the label scales with the page.
      font.setPixelSize(7);
      QPainterPath text;
      text.addText(QPointF(6.3, 16), font, QStringLiteral("1:1"));
      p.setPen(Qt::NoPen);
      p.setBrush(accent);
      p.drawPath(text);
      break;
    }
    case G::glFitWidth:
      Page(p, QRectF(3, 3.5, 18, 17), ink);
      DoubleArrow(p, 5, 19, 12, accent);
      break;
    case G::glFitPage:
      Page(p, QRectF(5.5, 2.5, 13, 19), ink);
      p.setPen(Line(accent, 1.6));
      p.drawPolyline(QPolygonF({{2, 6}, {2, 2}, {6, 2}}));
      p.drawPolyline(QPolygonF({{22, 18}, {22, 22}, {18, 22}}));
      p.drawPolyline(QPolygonF({{2, 18}, {2, 22}, {6, 22}}));
      p.drawPolyline(QPolygonF({{18, 2}, {22, 2}, {22, 6}}));
      break;
    case G::glFirstPage:
      p.setPen(Line(ink, 2.2));
      p.drawLine(QPointF(6, 6), QPointF(6, 18));
      Triangle(p, 8, 18, ink);
      break;
    case G::glPriorPage:
      Triangle(p, 7, 17, ink);
      break;
    case G::glNextPage:
      Triangle(p, 17, 7, ink);
      break;
    case G::glLastPage:
      Triangle(p, 16, 6, ink);
      // Triangle leaves its thinner pen behind, so the bar's pen has to be set after it.
      p.setPen(Line(ink, 2.2));
      p.drawLine(QPointF(18, 6), QPointF(18, 18));
      break;
    case G::glZoomOut:
      Magnifier(p, ink);
      p.setPen(Line(accent, 2));
      // The lens is centred on (10, 10), so the sign reaches 3 to each side, well within the
      // radius of 6.5.
      p.drawLine(QPointF(7, 10), QPointF(13, 10));
      break;
    case G::glZoomIn:
      Magnifier(p, ink);
      p.setPen(Line(accent, 2));
      p.drawLine(QPointF(7, 10), QPointF(13, 10));
      p.drawLine(QPointF(10, 7), QPointF(10, 13));
      break;
    case G::glResetRotation:
      TurnArrow(p, false, accent);
      Page(p, QRectF(8.5, 7.5, 7, 9), ink);
      break;
    case G::glSearch:
      Magnifier(p, ink);
      break;
    case G::glAbout: {
      p.setPen(Line(accent, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
      p.setPen(Line(accent, 2.4));
      p.drawLine(QPointF(12, 11), QPointF(12, 17));
      // The pen's round cap turns this single point into a dot.
      p.drawPoint(QPointF(12, 7.2));
      break;
    }
    case G::glExit:
      p.setPen(Line(ink, 1.8));
      p.setBrush(Qt::NoBrush);
      // The frame is left open on the right between y 6 and 18 for the arrow to pass through.
      p.drawPolyline(QPolygonF({{13, 6}, {13, 3}, {4, 3}, {4, 21}, {13, 21}, {13, 18}}));
      p.setPen(Line(accent, 2));
      p.drawLine(QPointF(9, 12), QPointF(21, 12));
      p.drawPolyline(QPolygonF({{17, 8}, {21, 12}, {17, 16}}));
      break;
  }
}

}  // namespace

// The glyph is captured by value because the lambda runs after this call has returned.
QIcon TkvToolbarGlyphs::Glyph(TkvGlyph glyph) {
  return Drawn([glyph](QPainter& p, const QColor& ink, const QColor& accent) {
    DrawGlyph(glyph, p, ink, accent);
  });
}

QIcon TkvToolbarGlyphs::RotateGlyph(int quarterTurns) {
  return Drawn([quarterTurns](QPainter& p, const QColor& ink, const QColor& accent) {
    // Drawn before the transform changes, so the arrow stays put and only the page turns.
    TurnArrow(p, true, accent);
    // rotate turns about the origin, so the grid's centre is moved there and back; without this
    // the page would swing round the corner. Positive angles are clockwise because y runs
    // downwards.
    p.translate(12, 12);
    p.rotate(90.0 * quarterTurns);
    p.translate(-12, -12);
    // Centred on (12, 12) with corners about 5.7 away, the page stays inside the arrow's radius of
    // 9 at each turn.
    Page(p, QRectF(8.5, 7.5, 7, 9), ink);
  });
}

// Both colours passed in are ignored, so the icon looks the same when disabled.
QIcon TkvToolbarGlyphs::ApplicationIcon() {
  return Drawn([](QPainter& p, const QColor&, const QColor&) {
    // The same picture as app/icons/orvex-reader.svg.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x7B, 0xD6));
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 4.5, 4.5);
    Page(p, QRectF(6, 4, 12, 16), QColor(0x15, 0x3E, 0x6B));
    p.setPen(QPen(QColor(0xD3, 0x2F, 0x2F), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 13.5), 3.2, 3.2);
  });
}
