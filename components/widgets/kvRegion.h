#pragma once

#include <QPointer>

#include <memory>

class QObject;
class TkvRegionSelectionWidget;

// A region of a page the viewer keeps: its widget (owned) and whether the widget's rectangle
// is normalised when it is placed, plus whatever object its creator associated with it.
class TkvRegion {
 public:
  TkvRegion(std::unique_ptr<TkvRegionSelectionWidget> widget, bool normalise,
            QObject* associated = nullptr);
  ~TkvRegion();
  TkvRegion(const TkvRegion&) = delete;
  TkvRegion& operator=(const TkvRegion&) = delete;

  TkvRegionSelectionWidget& Widget() const { return *FWidget; }
  bool Normalise() const { return FNormalise; }
  QObject* AssociatedObj() const { return FAssociated; }

 private:
  std::unique_ptr<TkvRegionSelectionWidget> FWidget;
  bool FNormalise;
  QPointer<QObject> FAssociated;
};
