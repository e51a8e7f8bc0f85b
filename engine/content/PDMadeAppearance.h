#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

class TkvPDBaseDoc;
class TkvPDDictionary;
class TkvPDStream;

// An appearance made for a markup annotation that comes without one, as readers draw
// such annotations: squares and circles, lines and polylines (with their line endings),
// ink and polygons from their colours (/C, /IC), border (/BS, /Border) and opacity (/CA);
// highlights multiplied over the page; underlines, strike-outs and squiggles along their
// quadrilaterals; a note's icon; free text in the standard font its default appearance names
// (Helvetica for any other). Other kinds get none.
class TkvPDMadeAppearance {
 public:
  // The content stream in default user space; empty when the kind gets no appearance or
  // the annotation gives nothing to draw.
  static std::string Content(const TkvPDDictionary& annotation);
  // Where the made appearance draws, as (left, bottom, right, top) on the page: the
  // rectangle widened to every point the annotation draws through (writers do not always
  // keep the rectangle around them); a note's icon, 20 points square from the rectangle's
  // top left corner. nullopt when there is nothing to go by.
  static std::optional<std::array<double, 4>> Bounds(const TkvPDDictionary& annotation);
  // A form over Content, its box Bounds, its resources the font, opacity and blending it
  // needs; nullptr when Content is empty.
  static std::unique_ptr<TkvPDStream> Form(const TkvPDDictionary& annotation,
                                           TkvPDBaseDoc* document);
};
