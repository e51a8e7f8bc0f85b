#include "filters/JBIG2Stream.h"

TkvJBIG2Stream::TkvJBIG2Stream(TkvStream* source, bool ownsSource, TkvStream* globals,
                               uint8_t polarity)
    : TkvFilterStream(source, ownsSource), FGlobals(globals), FPolarity(polarity) {}
