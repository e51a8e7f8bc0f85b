#pragma once

#include <memory>
#include <string>

class TkvPDBaseDoc;
class TkvPDDictionary;
class TkvPDStream;

// An appearance made for a markup annotation that comes without one, as readers draw
// such annotations: squares and circles, lines, ink, polygons and polylines from their
// colours (/C, /IC), border (/BS, /Border) and opacity (/CA); highlights multiplied over the
// page; underlines, strike-outs and squiggles along their quadrilaterals. Other kinds get
// none.
class TkvPDMadeAppearance {
 public:
  // The content stream in default user space; empty when the kind gets no appearance or
  // the annotation gives nothing to draw.
  static std::string Content(const TkvPDDictionary& annotation);
  // A form over Content, its box the annotation's rectangle, its resources the opacity and
  // blending it names; nullptr when Content is empty.
  static std::unique_ptr<TkvPDStream> Form(const TkvPDDictionary& annotation,
                                           TkvPDBaseDoc* document);
};
