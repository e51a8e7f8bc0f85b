#pragma once

#include <QIcon>

// The pictures of the reader's buttons and its window icon, drawn for this program.
class TkvToolbarGlyphs {
 public:
  enum class TkvGlyph {
    glOpen,
    glSave,
    glPrint,
    glActualSize,
    glFitWidth,
    glFitPage,
    glFirstPage,
    glPriorPage,
    glNextPage,
    glLastPage,
    glZoomOut,
    glZoomIn,
    glResetRotation,
    glSearch,
    glAbout,
    glExit
  };

  static QIcon Glyph(TkvGlyph glyph);
  // The rotate button's picture for quarter turn 0 to 3: a page turned that far clockwise
  // inside a clockwise arrow.
  static QIcon RotateGlyph(int quarterTurns);
  static QIcon ApplicationIcon();
};
