#include "kvRegion.h"

#include "kvRegionSelectionWidget.h"

TkvRegion::TkvRegion(std::unique_ptr<TkvRegionSelectionWidget> widget, bool normalise,
                     QObject* associated)
    : FWidget(std::move(widget)), FNormalise(normalise), FAssociated(associated) {}

TkvRegion::~TkvRegion() = default;
