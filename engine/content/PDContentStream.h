#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Object.h"
#include "content/PDRunContext.h"
#include "content/PDState.h"

class TkvPDBaseObject;
class TkvPDDictionary;
class TkvPDDocument;
class TkvPDExportDevice;
class TkvPDGState;
class TkvPDHiddenContentDevice;
class TkvPDOptionalContent;
class TkvPDParser;
class TkvPDRect;
class TkvPDResource;
class TkvPDSoftMask;
class TkvPDStream;
class TkvPDString;

// The kinds an operator accepts at an operand position.
enum class TkvOperandKind : uint8_t {
  okBoolean,
  okInteger,
  okNumber,
  okString,
  okName,
  okArray,
  okDictOrName,
  okNumberOrName,
  okNone,
};

// Interprets one content stream (of a page, a form, an annotation appearance or a Type 3
// glyph procedure): collects operands, checks them against the operator table, updates
// the graphics state and calls the device.
class TkvPDContentStream : public TkvObject {
 public:
  static constexpr int kMaxOperands = 32;
  // Nested runs (forms, appearances, glyph procedures) deeper than this are skipped.
  static constexpr int kMaxNesting = 64;
  // "q" nested deeper than this is ignored, with its matching "Q".
  static constexpr int kMaxSaveDepth = 1024;

  using TOperands = std::vector<std::unique_ptr<TkvPDBaseObject>>;
  using THandler = void (TkvPDContentStream::*)(TOperands& operands, int count);

  struct TkvOperator {
    const char* Name;
    int ArgCount;  // n >= 0: exactly n used; -m: at most m
    TkvOperandKind ArgKinds[6];
    THandler Handler;
  };

  TkvPDContentStream(TkvPDStream* stream, TkvPDDocument* document);
  ~TkvPDContentStream() override;

  // Runs a page stream with the given state (created by the caller, kept by this stream
  // afterwards). An exception ends the run silently.
  void Run(TkvPDExportDevice& device, std::unique_ptr<TkvPDState> state, TkvPDResource* resources);
  // Runs a nested stream (form, appearance, glyph procedure) on device with a copy of
  // state. An error ends this run only; nesting, loops and total work are bounded.
  void RunNested(TkvPDExportDevice& device, const TkvPDState& state, TkvPDResource* resources);

  // The state left by the last run, taken over by the next stream of the page.
  std::unique_ptr<TkvPDState> TakeState() { return std::move(FState); }
  // Operands left at the end of the stream, and the dirty font flag, for the next stream.
  void TakeOverPending(TkvPDContentStream& previous);
  void SetTextStateDirty(bool dirty) { FTextStateDirty = dirty; }

  // Interprets content (bytes of an already decoded stream) as a nested run; for tests
  // and for devices that draw content they hold in memory.
  static void RunContent(const std::string& content, TkvPDDocument* document,
                         TkvPDExportDevice& device, const TkvPDState& state,
                         TkvPDResource* resources);

  // The operator table, sorted by name.
  static const std::vector<TkvOperator>& Operators();

 private:
  void MainLoop(TkvPDParser& parser);
  void ExecuteOperator(const std::string& name);
  void EndPath();
  bool CanPaint() const { return FState->HasSubpaths(); }
  // Whether fills (strokes) paint: always, except in a Pattern space with no pattern set.
  bool PaintsFill() const;
  bool PaintsStroke() const;
  // "scn"/"SCN" in a Pattern space: the named pattern, and the colour (of components
  // values) an uncoloured pattern is painted with.
  void SetPatternColor(const std::string& name, const TkvPDState::TColor& color, int components,
                       bool fill);
  void FlushFont();
  void NextLine();
  void ShowString(const TkvPDString& string);
  void ShowText(const std::u16string& codes);
  void ShowType3(const std::u16string& codes);
  void SetColorSpace(const std::string& name, bool fill);
  void SetColor(TOperands& operands, int count, bool fill);
  void DoInlineImage(TkvPDParser& parser);

  // Operator handlers.
  void OpQuote(TOperands& o, int n);
  void OpDoubleQuote(TOperands& o, int n);
  void OpCloseFillStroke(TOperands& o, int n);
  void OpFillStroke(TOperands& o, int n);
  void OpCloseFillStrokeEvenOdd(TOperands& o, int n);
  void OpFillStrokeEvenOdd(TOperands& o, int n);
  void OpNothing(TOperands& o, int n);
  void OpBeginImage(TOperands& o, int n);
  void OpBeginText(TOperands& o, int n);
  void OpBeginCompat(TOperands& o, int n);
  void OpCurveTo(TOperands& o, int n);
  void OpConcat(TOperands& o, int n);
  void OpFillColorSpace(TOperands& o, int n);
  void OpStrokeColorSpace(TOperands& o, int n);
  void OpDash(TOperands& o, int n);
  void OpDoXObject(TOperands& o, int n);
  void OpEndText(TOperands& o, int n);
  void OpEndCompat(TOperands& o, int n);
  void OpFill(TOperands& o, int n);
  void OpFillEvenOdd(TOperands& o, int n);
  void OpFillGray(TOperands& o, int n);
  void OpStrokeGray(TOperands& o, int n);
  void OpExtGState(TOperands& o, int n);
  void OpClosePath(TOperands& o, int n);
  void OpFlatness(TOperands& o, int n);
  void OpLineJoin(TOperands& o, int n);
  void OpLineCap(TOperands& o, int n);
  void OpFillCMYK(TOperands& o, int n);
  void OpStrokeCMYK(TOperands& o, int n);
  void OpLineTo(TOperands& o, int n);
  void OpMoveTo(TOperands& o, int n);
  void OpMiterLimit(TOperands& o, int n);
  void OpEndPath(TOperands& o, int n);
  void OpSave(TOperands& o, int n);
  void OpRestore(TOperands& o, int n);
  void OpRectangle(TOperands& o, int n);
  void OpFillRGB(TOperands& o, int n);
  void OpStrokeRGB(TOperands& o, int n);
  void OpCloseStroke(TOperands& o, int n);
  void OpStroke(TOperands& o, int n);
  void OpFillColor(TOperands& o, int n);
  void OpStrokeColor(TOperands& o, int n);
  void OpFillColorN(TOperands& o, int n);
  void OpStrokeColorN(TOperands& o, int n);
  void OpShading(TOperands& o, int n);
  // "gs": the blend mode and the soft mask of an ExtGState.
  void SetTransparency(TkvPDGState& gstate);
  void OpBeginMarkedContent(TOperands& o, int n);
  void OpEndMarkedContent(TOperands& o, int n);
  // Whether content marked with the /OC of dict (nullptr: unmarked) is drawn.
  bool OptionalContentVisible(const TkvPDDictionary* dict);
  // Hidden content reaches the device through a stand-in that paints nothing.
  void HideContent();
  void ShowContent();
  // Sections left open by the previous stream of the page go on in this one; a run that
  // takes over none starts with none open.
  void TakeOverMarkedContent(TkvPDContentStream& previous);
  void StartMarkedContent();
  void OpNextLine(TOperands& o, int n);
  void OpCharSpacing(TOperands& o, int n);
  void OpMoveText(TOperands& o, int n);
  void OpMoveTextLeading(TOperands& o, int n);
  void OpFont(TOperands& o, int n);
  void OpShowText(TOperands& o, int n);
  void OpShowTextArray(TOperands& o, int n);
  void OpLeading(TOperands& o, int n);
  void OpTextMatrix(TOperands& o, int n);
  void OpRenderMode(TOperands& o, int n);
  void OpRise(TOperands& o, int n);
  void OpWordSpacing(TOperands& o, int n);
  void OpHorzScaling(TOperands& o, int n);
  void OpCurveToV(TOperands& o, int n);
  void OpLineWidth(TOperands& o, int n);
  void OpClip(TOperands& o, int n);
  void OpClipEvenOdd(TOperands& o, int n);
  void OpCurveToY(TOperands& o, int n);

  TkvPDStream* FStream;
  TkvPDDocument* FDocument;
  // The page render's run context, or this stream's own when it runs outside one.
  TkvPDRunContext* FContext = nullptr;
  // Marked-content sections open, each true when it hides what it holds, and how many hide.
  std::vector<bool> FMarkedContent;
  int FHiddenLevels = 0;
  bool FMarkedContentTakenOver = false;
  std::unique_ptr<TkvPDHiddenContentDevice> FHiddenDevice;
  TkvPDExportDevice* FShownDevice = nullptr;
  std::unique_ptr<TkvPDOptionalContent> FOptionalContent;
  // The soft mask the last "gs" with one made, and from which ExtGState.
  std::shared_ptr<const TkvPDSoftMask> FLastSoftMask;
  const TkvPDGState* FLastSoftMaskSource = nullptr;
  TkvPDRunContext FOwnContext;
  TkvPDExportDevice* FDevice = nullptr;
  std::unique_ptr<TkvPDState> FState;
  // The CTM this stream started with: patterns it selects are placed from it.
  TkvPDMatrix FBaseMatrix;
  TkvPDResource* FResources = nullptr;
  TkvPDParser* FParser = nullptr;
  int FPendingClip = 0;
  int FCompatDepth = 0;
  int FSaveDepth = 0;
  int FIgnoredSaves = 0;
  TOperands FOperands;
  bool FTextStateDirty = false;
  bool FNested = false;
};
