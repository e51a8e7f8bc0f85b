#include "kvRegion.h"

#include "kvRegionSelectionWidget.h"

TkvRegion::TkvRegion(std::unique_ptr<TkvRegionSelectionWidget> widget, bool normalise,
                     QObject* associated)
    : FWidget(std::move(widget)), FNormalise(normalise), FAssociated(associated) {}

TkvRegion::~TkvRegion() {
  // Deleted once control is back in the event loop: a region may be removed from inside a
  // handler of its own widget's mouse events.
  FWidget->hide();
  FWidget.release()->deleteLater();
}
