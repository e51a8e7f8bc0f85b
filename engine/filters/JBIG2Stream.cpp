#include "filters/JBIG2Stream.h"

TkvJBIG2Stream::TkvJBIG2Stream(TkvRefPtr<TkvStream> source, TkvRefPtr<TkvStream> globals,
                               uint8_t polarity)
    : TkvFilterStream(std::move(source)), FGlobals(std::move(globals)), FPolarity(polarity) {}
