#pragma once

#include <QImage>

#include "content/ImagePixels.h"

// Converted pixels as an image that owns them, in the format the painter draws without converting
// it again at every drawing: gray and opaque pixels are taken over as they are, pixels with alpha
// are premultiplied where they stand, as Qt premultiplies them. pixels is left empty; a null
// image when it holds none.
QImage DrawablePixels(TkvImagePixels& pixels);
