#pragma once

#include <QColor>
#include <QFont>
#include <QMetaObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "kvCstPDFDoc.h"
#include "kvScrollingPanel.h"
#include "kvViewerTypes.h"

class QKeyEvent;
class QMouseEvent;
class TkvDisplaySettings;
class TkvPageManager;
class TkvPDFPrinter;
class TkvPageSurface;
class TkvRegion;
class TkvRegionSelectionWidget;

// Shows the pages of a document component in one continuous, scrolling column on a grey
// background: a current page, zoom (actual size, fit page, fit width or any value), rotation
// of the whole view in quarter turns, one search highlight, and regions rubber-banded on the
// pages. Pages are drawn off the user interface thread (see TkvPageManager and
// TkvRenderScheduler). The viewer has no key bindings of its own: its window adds them.
class TkvPDFViewer : public TkvScrollingPanel, public TkvDocumentViewer {
  Q_OBJECT

 public:
  using TkvRegionList = std::vector<std::unique_ptr<TkvRegion>>;

  static constexpr int kDefaultBorderWidth = 6;
  static constexpr int kMaxBorderWidth = 1000;
  // The zoom steps of ZoomIn, ZoomOut and Ctrl with the mouse wheel, in percent.
  static constexpr std::array<double, 14> kZoomSteps{1,   5,   10,  25,  50,   75,   100,
                                                     150, 200, 400, 800, 1600, 2400, 3200};
  // Grey (clGray) behind the pages.
  static constexpr QRgb kBackground = 0xFF808080;

  explicit TkvPDFViewer(QWidget* parent = nullptr);
  ~TkvPDFViewer() override;

  QString About() const;
  QString Version() const { return QStringLiteral("3.4"); }

  bool Active() const { return FActive; }
  // Takes effect only with a loaded document component (switching off always works).
  void SetActive(bool active);
  TkvBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TkvBorderStyle style);
  // The gap between pages and the margin around the column, in pixels.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int width);
  TkvCustomPDFDocument* PDFDocument() const { return FPDFDocument; }
  void SetPDFDocument(TkvCustomPDFDocument* document);
  int CurrentPageIndex() const;
  void SetCurrentPageIndex(int page) { GoToPage(page, 0, 0); }
  int PageNo() const { return CurrentPageIndex(); }
  void SetPageNo(int page) { GoToPage(page, 0, 0); }
  // The document's page count (0 without a loaded document).
  int PageCount() const;
  TkvRotationAngle RotationAngle() const;
  void SetRotationAngle(TkvRotationAngle angle);
  QColor SearchHighlightColor() const;
  void SetSearchHighlightColor(const QColor& color);
  // Percent. Any value set switches the zoom type to sztCustom.
  double Zoom() const;
  void SetZoom(double zoom);
  TkvStdZoomType ZoomType() const;
  void SetZoomType(TkvStdZoomType type);
  TkvDisplaySettings& DisplaySettings() const { return *FDisplaySettings; }
  // Pixels per inch at zoom 100.
  double DisplayDPI() const;

  void FirstPage();
  void LastPage();
  void NextPage();
  void PrevPage();
  bool IsFirstPage() const;
  bool IsLastPage() const;
  // Scrolls so that page, and its point (x, y) in page coordinates when either is not 0,
  // comes into view; returns the new current page.
  int GoToPage(int page, int y = 0, int x = 0);
  // The zoom a standard zoom type gives now.
  double GetStdZoom(TkvStdZoomType type) const;
  bool ZoomIn();
  bool ZoomOut();
  // The search highlight over rect (page coordinates: corners (x, y) and (x + width,
  // y + height)) on page; scroll: bring it into view.
  void ShowHighlight(const QRect& rect, int page, bool scroll);
  void HideHighlight();
  void ClearSelections();
  const TkvRegionList& SelectedRegions() const { return FSelectedRegions; }
  const TkvRegionList& HighlightedRegions() const { return FHighlightedRegions; }

  // Prints the document fitted to the paper, never turned to it; the view's rotation does not
  // apply. showDialog: ask for the range, copies and printer first. True when a job printed;
  // a failed job raises OnPrintError.
  bool Print(bool showDialog = true);
  // The same with a printer component the caller prepared (its printer, dialog or title).
  bool Print(TkvPDFPrinter& printer, bool showDialog);

  // Active, with a document component that is loaded.
  bool IsShowing() const;
  TkvPageManager& PageManager() const { return *FPageManager; }
  // Every page window shows the picture it needs and no render is under way.
  bool RenderingSettled() const;

  void DocumentMessage(int message, TkvCustomPDFDocument& document) override;

 signals:
  // After every page change and zoom change.
  void OnChange();
  void OnPageChange(int currentPageIndex);
  void OnZoomChange(double zoom);
  // Mouse activity over a page: x, y the start point and the selection's size, in page
  // coordinates.
  void OnMouseActivity(TkvShiftState shift, TkvViewerMouseActivity activity, int pageNumber, int x,
                       int y, int selectionWidth, int selectionHeight);
  // A region was rubber-banded (regionRect in page coordinates); the handler may change the
  // label's font, colour and text.
  void OnMarqueeSelect(TkvShiftState shift, QRect regionRect, QFont& labelFont, QColor& labelColor,
                       QString& labelText);
  // Mouse activity over a region; x, y the pointer in page coordinates.
  void OnRegionMouseActivity(TkvShiftState shift, TkvViewerMouseActivity activity, int pageNumber,
                             int x, int y, TkvRegion* region, QObject* associatedObj);
  // After a scroll bar action; the handler may change the new position.
  void OnHScroll(TkvScrollCode scrollCode, int& scrollPos);
  void OnVScroll(TkvScrollCode scrollCode, int& scrollPos);
  // A click on a page.
  void OnClick();
  // Keys pressed and released on the viewer or its pages.
  void OnKeyDown(QKeyEvent* event);
  void OnKeyUp(QKeyEvent* event);
  // No page render is under way or waiting.
  void OnRenderIdle();
  // A print job failed; message says why.
  void OnPrintError(const QString& message);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class TkvPageManager;

  // Connects a new page window's mouse to the viewer.
  void AttachSurface(TkvPageSurface& surface);
  void SurfaceMouseDown(TkvPageSurface& surface, QMouseEvent* event);
  void SurfaceMouseMove(TkvPageSurface& surface, QMouseEvent* event);
  void SurfaceMouseUp(TkvPageSurface& surface, QMouseEvent* event);
  void SurfaceClick();
  // Without Ctrl the wheel scrolls by its distance; with Ctrl each notch is a zoom step.
  void Wheel(QWheelEvent* event);
  void RaiseMouseActivity(int page);
  void AddSelectedRegion(TkvPageSurface& surface);
  void RegionMouseActivity(TkvRegionSelectionWidget& widget, TkvViewerMouseActivity activity,
                           TkvShiftState shift, QPoint position);
  void ClearRegions();
  void Relayout();
  void ShowPageHint();
  void WatchScreen();

  // Declared before the page manager: its windows hand the region widgets back as they go.
  TkvRegionList FSelectedRegions;
  TkvRegionList FHighlightedRegions;
  TkvDisplaySettings* FDisplaySettings;
  std::unique_ptr<TkvPageManager> FPageManager;
  TkvCustomPDFDocument* FPDFDocument = nullptr;
  bool FActive = false;
  TkvBorderStyle FBorderStyle = TkvBorderStyle::bsNone;
  int FBorderWidth = kDefaultBorderWidth;
  // The rubber band: selecting, on which page, the activity, the start and end points
  // (surface coordinates) and the keys and buttons.
  bool FSelecting = false;
  int FSelectingPage = 0;
  TkvViewerMouseActivity FActivity = TkvViewerMouseActivity::vmaMoving;
  QPoint FStart, FEnd;
  TkvShiftState FShift;
  // Wheel turns with Ctrl held, until they add up to a notch.
  int FWheelZoom = 0;
  QMetaObject::Connection FScreenDpiWatch;
};
