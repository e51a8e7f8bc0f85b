/*
 * Interprets a content stream: operands queue up until an operator arrives, a sorted table maps
 * its name to a handler, and the handler changes the graphics state, then tells the output device.
 * Device calls take the state object as their argument, so a handler stores a new value before it
 * makes the matching call. Forms, glyph procedures and content strings run in nested interpreters
 * on a cloned state, while one shared run context bounds their depth, recursion and total operator
 * count. Font changes are only marked as they happen and reach the device just before text is
 * shown. A pending clip waits until the path it belongs to is finished.
 */
#include "content/PDContentStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/CharClass.h"
#include "content/PDDeviceCMYKColorSpace.h"
#include "content/PDDeviceGrayColorSpace.h"
#include "content/PDDeviceRGBColorSpace.h"
#include "content/PDExportDevice.h"
#include "content/PDForm.h"
#include "content/PDGState.h"
#include "content/PDHiddenContentDevice.h"
#include "content/PDImage.h"
#include "content/PDOptionalContent.h"
#include "content/PDPatternColorSpace.h"
#include "content/PDResource.h"
#include "content/PDRunContext.h"
#include "document/PDParser.h"
#include "filters/PDFilterManager.h"
#include "fonts/PD8bitFont.h"
#include "fonts/PDFont.h"
#include "objects/PDArray.h"
#include "objects/PDBoolean.h"
#include "objects/PDCommand.h"
#include "objects/PDDictionary.h"
#include "objects/PDInteger.h"
#include "objects/PDName.h"
#include "objects/PDReal.h"
#include "objects/PDStream.h"
#include "objects/PDString.h"
#include "streams/MemoryDataStream.h"
#include "streams/MemoryStream.h"

namespace {

using K = TkvOperandKind;

// Dash arrays longer than this are refused.
constexpr int kMaxDashValues = 64;
// Raw bytes of one inline image.
constexpr size_t kMaxInlineImageBytes = size_t{1} << 26;

// Reads an operand as a double. Anything that is neither integer nor real yields 0, but the
// pointer itself must not be null, which is why callers that walk arrays test the item first.
double Number(const TkvPDBaseObject* object) {
  if (object->IsInteger()) return static_cast<const TkvPDInteger*>(object)->Value();
  if (object->IsReal()) return static_cast<double>(static_cast<const TkvPDReal*>(object)->Value());
  return 0;
}

// A colour component: integers shifted, reals rounded.
int32_t Component(const TkvPDBaseObject* object) {
  // Results are fixed point with 16 fraction bits, so integer 1 becomes 65536 and real 0.5 becomes
  // 32768. The shift is done on an unsigned value because shifting a negative signed integer left
  // is not defined in older language standards.
  if (object->IsInteger()) {
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<const TkvPDInteger*>(object)->Value()) << 16);
  }
  double scaled = std::nearbyint(Number(object) * 65536.0);
  // Only NaN differs from itself. It has to be caught here, since clamp would let it through and
  // converting NaN to an integer is undefined.
  if (!(scaled == scaled)) return 0;
  // Clamping comes before the cast because a double outside the int32_t range has no defined
  // conversion. A component of 40000.0 scales to 2621440000 and is held at 2147483647.
  return static_cast<int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

// Tells whether one operand fits the kind its table row asks for. The handlers cast operands
// without testing them again, so a row that names too wide a kind would lead to a wrong
// static_cast.
bool Accepts(K kind, const TkvPDBaseObject& object) {
  switch (kind) {
    case K::okBoolean:
      return object.IsBoolean();
    case K::okInteger:
      return object.IsInteger();
    case K::okNumber:
      return object.IsNumber();
    case K::okString:
      return object.IsString();
    case K::okName:
      return object.IsName();
    case K::okArray:
      return object.IsArray();
    case K::okDictOrName:
      return object.IsDictionary() || object.IsName();
    case K::okNumberOrName:
      return object.IsNumber() || object.IsName();
    // Matches nothing, which does no harm in rows with a count of 0: their operands are never
    // checked.
    case K::okNone:
      return false;
  }
  return false;
}

bool IsPattern(const TkvPDColorSpace* space) {
  return space && space->GetFamily() == TkvPDColorSpaceFamily::cfPattern;
}

// Makes the nested run of a stream possible: within the nesting bound, not already on the
// chain, and within the work budget. Undone when it goes out of scope.
class NestedRunGuard {
 public:
  NestedRunGuard(TkvPDRunContext& context, const TkvPDStream* stream)
      : FContext(context), FStream(stream) {
    // The order of the conditions matters: the insert runs last, so a run refused for depth or
    // budget leaves no entry behind. A stream already in the set makes the insert report false,
    // which is how a form that draws itself is stopped.
    FEntered = context.Depth < TkvPDContentStream::kMaxNesting &&
               context.Operators < TkvPDRunContext::kOperatorBudget &&
               context.Active.insert(stream).second;
    if (FEntered) ++context.Depth;
  }
  ~NestedRunGuard() {
    // A refused guard must undo nothing. Erasing here would remove the entry of the outer run that
    // is still working on the same stream.
    if (!FEntered) return;
    --FContext.Depth;
    FContext.Active.erase(FStream);
  }
  bool Entered() const { return FEntered; }

 private:
  TkvPDRunContext& FContext;
  const TkvPDStream* FStream;
  bool FEntered;
};

}  // namespace

// One table row. A count of 0 or more is the number of operands required, each with its own kind.
// A negative count is an upper limit for a variable number of operands, and then only the first
// kind listed is used for all of them.
#define OP(name, count, handler, ...)                        \
  TkvPDContentStream::TkvOperator {                          \
    name, count, {__VA_ARGS__}, &TkvPDContentStream::handler \
  }

// Builds the table on the first call and keeps it for the life of the process; initialisation of a
// local static is thread-safe. Rows can be added in any position because the table is sorted
// afterwards, but each name must appear once for the lookup to be unambiguous.
const std::vector<TkvPDContentStream::TkvOperator>& TkvPDContentStream::Operators() {
  static const std::vector<TkvOperator> table = [] {
    std::vector<TkvOperator> ops = {
        OP("'", 1, OpQuote, K::okString),
        OP("\"", 3, OpDoubleQuote, K::okNumber, K::okNumber, K::okString),
        OP("b", 0, OpCloseFillStroke, K::okNone),
        OP("B", 0, OpFillStroke, K::okNone),
        OP("b*", 0, OpCloseFillStrokeEvenOdd, K::okNone),
        OP("B*", 0, OpFillStrokeEvenOdd, K::okNone),
        OP("BDC", 2, OpBeginMarkedContent, K::okName, K::okDictOrName),
        OP("BI", 0, OpBeginImage, K::okNone),
        OP("BMC", 1, OpBeginMarkedContent, K::okName),
        OP("BT", 0, OpBeginText, K::okNone),
        OP("BX", 0, OpBeginCompat, K::okNone),
        OP("c", 6, OpCurveTo, K::okNumber, K::okNumber, K::okNumber, K::okNumber, K::okNumber,
           K::okNumber),
        OP("cm", 6, OpConcat, K::okNumber, K::okNumber, K::okNumber, K::okNumber, K::okNumber,
           K::okNumber),
        OP("cs", 1, OpFillColorSpace, K::okName),
        OP("CS", 1, OpStrokeColorSpace, K::okName),
        OP("d", 2, OpDash, K::okArray, K::okNumber),
        OP("d0", 2, OpNothing, K::okNumber, K::okNumber),
        OP("d1", 6, OpNothing, K::okNumber, K::okNumber, K::okNumber, K::okNumber, K::okNumber,
           K::okNumber),
        OP("Do", 1, OpDoXObject, K::okName),
        OP("DP", 2, OpNothing, K::okName, K::okDictOrName),
        OP("EI", 0, OpNothing, K::okNone),
        OP("EMC", 0, OpEndMarkedContent, K::okNone),
        OP("ET", 0, OpEndText, K::okNone),
        OP("EX", 0, OpEndCompat, K::okNone),
        OP("f", 0, OpFill, K::okNone),
        OP("F", 0, OpFill, K::okNone),
        OP("f*", 0, OpFillEvenOdd, K::okNone),
        OP("g", 1, OpFillGray, K::okNumber),
        OP("G", 1, OpStrokeGray, K::okNumber),
        OP("gs", 1, OpExtGState, K::okName),
        OP("h", 0, OpClosePath, K::okNone),
        OP("i", 1, OpFlatness, K::okNumber),
        OP("ID", 0, OpNothing, K::okNone),
        OP("j", 1, OpLineJoin, K::okInteger),
        OP("J", 1, OpLineCap, K::okInteger),
        OP("k", 4, OpFillCMYK, K::okNumber, K::okNumber, K::okNumber, K::okNumber),
        OP("K", 4, OpStrokeCMYK, K::okNumber, K::okNumber, K::okNumber, K::okNumber),
        OP("l", 2, OpLineTo, K::okNumber, K::okNumber),
        OP("m", 2, OpMoveTo, K::okNumber, K::okNumber),
        OP("M", 1, OpMiterLimit, K::okNumber),
        OP("MP", 1, OpNothing, K::okName),
        OP("n", 0, OpEndPath, K::okNone),
        OP("q", 0, OpSave, K::okNone),
        OP("Q", 0, OpRestore, K::okNone),
        OP("re", 4, OpRectangle, K::okNumber, K::okNumber, K::okNumber, K::okNumber),
        OP("rg", 3, OpFillRGB, K::okNumber, K::okNumber, K::okNumber),
        OP("RG", 3, OpStrokeRGB, K::okNumber, K::okNumber, K::okNumber),
        OP("ri", 1, OpNothing, K::okName),
        OP("s", 0, OpCloseStroke, K::okNone),
        OP("S", 0, OpStroke, K::okNone),
        OP("sc", -4, OpFillColor, K::okNumber, K::okNumber, K::okNumber, K::okNumber),
        OP("SC", -4, OpStrokeColor, K::okNumber, K::okNumber, K::okNumber, K::okNumber),
        OP("scn", -33, OpFillColorN, K::okNumberOrName),
        OP("SCN", -33, OpStrokeColorN, K::okNumberOrName),
        OP("sh", 1, OpShading, K::okName),
        OP("T*", 0, OpNextLine, K::okNone),
        OP("Tc", 1, OpCharSpacing, K::okNumber),
        OP("Td", 2, OpMoveText, K::okNumber, K::okNumber),
        OP("TD", 2, OpMoveTextLeading, K::okNumber, K::okNumber),
        OP("Tf", 2, OpFont, K::okName, K::okNumber),
        OP("Tj", 1, OpShowText, K::okString),
        OP("TJ", 1, OpShowTextArray, K::okArray),
        OP("TL", 1, OpLeading, K::okNumber),
        OP("Tm", 6, OpTextMatrix, K::okNumber, K::okNumber, K::okNumber, K::okNumber, K::okNumber,
           K::okNumber),
        OP("Tr", 1, OpRenderMode, K::okNumber),
        OP("Ts", 1, OpRise, K::okNumber),
        OP("Tw", 1, OpWordSpacing, K::okNumber),
        OP("Tz", 1, OpHorzScaling, K::okNumber),
        OP("v", 4, OpCurveToV, K::okNumber, K::okNumber, K::okNumber, K::okNumber),
        OP("w", 1, OpLineWidth, K::okNumber),
        OP("W", 0, OpClip, K::okNone),
        OP("W*", 0, OpClipEvenOdd, K::okNone),
        OP("y", 4, OpCurveToY, K::okNumber, K::okNumber, K::okNumber, K::okNumber),
    };
    // ExecuteOperator searches by bisection, so this order has to agree with its comparison. Both
    // compare byte by byte, which puts upper case before lower case and "B" before "B*".
    std::sort(ops.begin(), ops.end(), [](const TkvOperator& a, const TkvOperator& b) {
      return std::strcmp(a.Name, b.Name) < 0;
    });
    return ops;
  }();
  return table;
}

#undef OP

TkvPDContentStream::TkvPDContentStream(TkvPDStream* stream, TkvPDDocument* document)
    : FStream(stream), FDocument(document) {}

TkvPDContentStream::~TkvPDContentStream() = default;

// Carries unfinished work from one stream to the next, so operands at the end of one stream can
// serve an operator at the start of the following one. Call it before Run, which does not clear
// the operand queue. The explicit clear gives the moved-from vector a known empty state.
void TkvPDContentStream::TakeOverPending(TkvPDContentStream& previous) {
  FOperands = std::move(previous.FOperands);
  previous.FOperands.clear();
  FTextStateDirty = previous.FTextStateDirty;
  TakeOverMarkedContent(previous);
}

// Runs a top-level stream and takes ownership of the state. Unlike RunNested, it uses the state as
// given and sends all of it to the device before the first operator, so that the device starts
// from the same values.
void TkvPDContentStream::Run(TkvPDExportDevice& device, std::unique_ptr<TkvPDState> state,
                             TkvPDResource* resources) {
  FDevice = &device;
  StartMarkedContent();
  FState = std::move(state);
  FResources = resources;
  // A context that came with the state is kept; otherwise this interpreter supplies its own.
  // Storing it back in the state lets nested runs started from that state find the same depth,
  // budget and active streams. The interpreter must outlive every state that points to its own
  // context.
  FContext = FState->RunContext ? FState->RunContext : &FOwnContext;
  FState->RunContext = FContext;
  FBaseMatrix = FState->CTM;
  device.SetBaseMatrix(FState->CTM);
  device.ApplyAll(*FState);
  try {
    if (FStream && FStream->DataStream()) {
      FStream->ResetData();
      TkvPDParser parser(nullptr, false,
                         std::make_unique<TkvPDLexer>(FStream->DataStream(), false));
      MainLoop(parser);
    }
  } catch (const std::exception&) {
    // A broken page stream ends here; what was drawn stays.
  }
  if (FStream && FStream->DataStream()) FStream->DataStream()->Close();
}

// Runs a stream inside another one, on a clone, so the caller's state is not changed by the
// operators in it. Saving and restoring the device around the run is left to the caller, as
// ShowType3 does.
void TkvPDContentStream::RunNested(TkvPDExportDevice& device, const TkvPDState& state,
                                   TkvPDResource* resources) {
  FContext = state.RunContext ? state.RunContext : &FOwnContext;
  NestedRunGuard guard(*FContext, FStream);
  // This has to come before ResetData. A stream that is already being read further up the chain is
  // refused here with its read position untouched, so the outer run can go on from where it was.
  if (!guard.Entered() || !FStream || !FStream->DataStream()) return;
  FDevice = &device;
  FState = state.Clone();
  FState->RunContext = FContext;
  FBaseMatrix = FState->CTM;
  FResources = resources;
  // From here on OpRestore refuses to go below the state this run began with.
  FNested = true;
  try {
    FStream->ResetData();
    TkvPDParser parser(nullptr, false, std::make_unique<TkvPDLexer>(FStream->DataStream(), false));
    MainLoop(parser);
  } catch (const std::exception&) {
    // An error inside a form or glyph procedure ends that nested run only.
  }
  FStream->DataStream()->Close();
}

// Wraps a string of operators in a temporary stream and interprets it as a nested run. The wrapper
// is a new object on each call, so the check for active streams cannot recognise the same content
// coming round again; depth and operator budget are what bound such recursion.
void TkvPDContentStream::RunContent(const std::string& content, TkvPDDocument* document,
                                    TkvPDExportDevice& device, const TkvPDState& state,
                                    TkvPDResource* resources) {
  auto data = std::make_unique<TkvMemoryDataStream>(content);
  auto stream = TkvRefPtr<TkvStream>::Adopt(new TkvMemoryStream(std::move(data)));
  TkvPDStream object(std::move(stream), std::make_unique<TkvPDDictionary>(nullptr));
  TkvPDContentStream interpreter(&object, document);
  interpreter.RunNested(device, state, resources);
}

// Collects objects until a command arrives, executes it and empties the queue, even if the command
// was unknown or refused. For "0 0 m" two numbers are queued, then OpMoveTo reads them as o[0] and
// o[1]. Operands never leak into the following operator.
void TkvPDContentStream::MainLoop(TkvPDParser& parser) {
  FParser = &parser;
  while (true) {
    std::unique_ptr<TkvPDBaseObject> object = parser.GetObj();
    if (object->IsEOF()) break;
    if (object->IsCommand()) {
      // The counter lives in the shared context, so operators in forms and glyph procedures count
      // too. Once a nested run has used up the budget, the loops around it stop at their next
      // command as well.
      if (++FContext->Operators > TkvPDRunContext::kOperatorBudget) break;
      ExecuteOperator(static_cast<TkvPDCommand&>(*object).Text());
      FOperands.clear();
    } else if (static_cast<int>(FOperands.size()) < kMaxOperands) {
      // Operands past the limit are dropped instead of pushing out earlier ones, so the queue
      // cannot grow without bound when no command follows.
      FOperands.push_back(std::move(object));
    }
  }
  FParser = nullptr;
}

// Looks up the operator, checks count and kinds, then calls the handler. On any mismatch it
// returns without touching state or device, so handlers may index and cast their operands
// according to the table row.
void TkvPDContentStream::ExecuteOperator(const std::string& name) {
  const std::vector<TkvOperator>& table = Operators();
  auto it =
      std::lower_bound(table.begin(), table.end(), name,
                       [](const TkvOperator& op, const std::string& n) { return op.Name < n; });
  if (it == table.end() || name != it->Name) return;
  int count = static_cast<int>(FOperands.size());
  int used = count;
  if (it->ArgCount >= 0) {
    // Too few operands refuse the operator, while a surplus is accepted and the leading ones are
    // used: with a count of 1, the queue "5 7" passes on 5.
    if (count < it->ArgCount) return;
    used = it->ArgCount;
  } else if (count > -it->ArgCount) {
    // For variable counts the limit is inclusive: -4 allows from 0 to 4 operands. Handlers for
    // these rows receive the real number as their second argument and must cope with 0.
    return;
  }
  for (int i = 0; i < used; ++i) {
    // With a negative count only the first kind exists for certain, since "scn" lists one kind but
    // may have 33 operands. Indexing by i would run past the list.
    K kind = it->ArgCount < 0 ? it->ArgKinds[0] : it->ArgKinds[i];
    if (!Accepts(kind, *FOperands[static_cast<size_t>(i)])) return;
  }
  (this->*(it->Handler))(FOperands, used);
}

// ---- paths and painting ----

void TkvPDContentStream::EndPath() {
  // The clip is applied here, after the painting operators have drawn, so "W f" fills under the
  // old clip and only later drawing is cut by the new one. The path must still exist at this
  // point, hence ClearPath comes last. In FPendingClip, 0 means none, 1 the nonzero rule and 2 the
  // even-odd rule.
  if (FState->HasCurrentPoint()) {
    if (FPendingClip == 1) FDevice->ClipPath(*FState);
    if (FPendingClip == 2) FDevice->ClipPathEvenOdd(*FState);
  }
  FPendingClip = 0;
  FState->ClearPath();
}

void TkvPDContentStream::OpMoveTo(TOperands& o, int) {
  FState->MoveTo(Number(o[0].get()), Number(o[1].get()));
}

// A segment needs a starting point. Without one the operator is ignored rather than treated as a
// move.
void TkvPDContentStream::OpLineTo(TOperands& o, int) {
  if (FState->HasCurrentPoint()) FState->LineTo(Number(o[0].get()), Number(o[1].get()));
}

void TkvPDContentStream::OpCurveTo(TOperands& o, int) {
  if (!FState->HasCurrentPoint()) return;
  FState->CurveTo(Number(o[0].get()), Number(o[1].get()), Number(o[2].get()), Number(o[3].get()),
                  Number(o[4].get()), Number(o[5].get()));
}

// The current point doubles as the first control point. From (0, 0), the operands 10 20 30 0 give
// control points (0, 0) and (10, 20) and the end point (30, 0). The same CurrentX and CurrentY
// also serve as the pen position for text.
void TkvPDContentStream::OpCurveToV(TOperands& o, int) {
  if (!FState->HasCurrentPoint()) return;
  FState->CurveTo(FState->CurrentX, FState->CurrentY, Number(o[0].get()), Number(o[1].get()),
                  Number(o[2].get()), Number(o[3].get()));
}

// The end point doubles as the second control point: 10 20 30 0 give control points (10, 20) and
// (30, 0) and the end point (30, 0).
void TkvPDContentStream::OpCurveToY(TOperands& o, int) {
  if (!FState->HasCurrentPoint()) return;
  double x3 = Number(o[2].get()), y3 = Number(o[3].get());
  FState->CurveTo(Number(o[0].get()), Number(o[1].get()), x3, y3, x3, y3);
}

void TkvPDContentStream::OpClosePath(TOperands&, int) {
  if (FState->HasCurrentPoint()) FState->ClosePath();
}

// Starts its own subpath, so no current point is needed. Operands 10 20 30 40 visit (10, 20), (40,
// 20), (40, 60) and (10, 60). The order of the corners sets the winding direction, which the
// nonzero rule depends on; one negative side reverses it.
void TkvPDContentStream::OpRectangle(TOperands& o, int) {
  double x = Number(o[0].get()), y = Number(o[1].get());
  double w = Number(o[2].get()), h = Number(o[3].get());
  FState->MoveTo(x, y);
  FState->LineTo(x + w, y);
  FState->LineTo(x + w, y + h);
  FState->LineTo(x, y + h);
  FState->ClosePath();
}

// When painting is switched off the fill is skipped, but EndPath still runs, so the path is
// consumed and a pending clip takes effect just as if it had been drawn.
void TkvPDContentStream::OpFill(TOperands&, int) {
  if (!FState->HasCurrentPoint()) return;
  if (CanPaint() && PaintsFill()) FDevice->FillPath(*FState);
  EndPath();
}

void TkvPDContentStream::OpFillEvenOdd(TOperands&, int) {
  if (!FState->HasCurrentPoint()) return;
  if (CanPaint() && PaintsFill()) FDevice->FillPathEvenOdd(*FState);
  EndPath();
}

void TkvPDContentStream::OpStroke(TOperands&, int) {
  if (!FState->HasCurrentPoint()) return;
  if (CanPaint() && PaintsStroke()) FDevice->StrokePath(*FState);
  EndPath();
}

// Closing has to precede the stroke so that the last segment is drawn and the corner at the start
// gets a join. OpStroke then ends the path.
void TkvPDContentStream::OpCloseStroke(TOperands& o, int n) {
  if (!FState->HasCurrentPoint()) return;
  FState->ClosePath();
  OpStroke(o, n);
}

// The fill goes first so the stroke lies on top of it; the half of the line that falls inside the
// shape would otherwise be covered. Each part is gated on its own, and the path is ended once,
// after both.
void TkvPDContentStream::OpFillStroke(TOperands&, int) {
  if (!FState->HasCurrentPoint()) return;
  if (CanPaint()) {
    if (PaintsFill()) FDevice->FillPath(*FState);
    if (PaintsStroke()) FDevice->StrokePath(*FState);
  }
  EndPath();
}

void TkvPDContentStream::OpFillStrokeEvenOdd(TOperands&, int) {
  if (!FState->HasCurrentPoint()) return;
  if (CanPaint()) {
    if (PaintsFill()) FDevice->FillPathEvenOdd(*FState);
    if (PaintsStroke()) FDevice->StrokePath(*FState);
  }
  EndPath();
}

void TkvPDContentStream::OpCloseFillStroke(TOperands& o, int n) {
  if (!FState->HasCurrentPoint()) return;
  FState->ClosePath();
  OpFillStroke(o, n);
}

void TkvPDContentStream::OpCloseFillStrokeEvenOdd(TOperands& o, int n) {
  if (!FState->HasCurrentPoint()) return;
  FState->ClosePath();
  OpFillStrokeEvenOdd(o, n);
}

// Ends the path without painting. Together with a pending clip this is how a path is used for
// clipping alone.
void TkvPDContentStream::OpEndPath(TOperands&, int) {
  EndPath();
}

// Only notes the rule. The path is still needed by the painting operator that follows, so the
// clipping itself is done in EndPath.
void TkvPDContentStream::OpClip(TOperands&, int) {
  FPendingClip = 1;
}

void TkvPDContentStream::OpClipEvenOdd(TOperands&, int) {
  FPendingClip = 2;
}

// ---- graphics state ----

void TkvPDContentStream::OpNothing(TOperands&, int) {}

void TkvPDContentStream::OpBeginCompat(TOperands&, int) {
  ++FCompatDepth;
}

// The floor at zero keeps an unmatched end from making the depth negative, which would swallow a
// later begin.
void TkvPDContentStream::OpEndCompat(TOperands&, int) {
  if (FCompatDepth > 0) --FCompatDepth;
}

// Beyond the depth limit a save is only counted. The count lets OpRestore pair the matching
// restores with these skipped saves, so the real saves below stay balanced.
void TkvPDContentStream::OpSave(TOperands&, int) {
  if (FSaveDepth >= kMaxSaveDepth) {
    ++FIgnoredSaves;
    return;
  }
  // The device is given the state before it is replaced. CloneForSave then takes over the current
  // state and returns the one that later operators change.
  FDevice->SaveState(*FState);
  FState = TkvPDState::CloneForSave(std::move(FState));
  ++FSaveDepth;
}

void TkvPDContentStream::OpRestore(TOperands&, int) {
  // Skipped saves are the innermost ones, so they are used up first. With two saves skipped, the
  // next two restores only lower the counter and the third one really restores.
  if (FIgnoredSaves > 0) {
    --FIgnoredSaves;
    return;
  }
  // A nested run (form, glyph procedure) cannot restore past its own saves: the device
  // would lose the state of the stream around it.
  if (FNested && !FState->HasParent()) return;
  // The parent has to be tested before Restore takes the state away. A restore without a matching
  // save must not lower the depth.
  if (FState->HasParent()) --FSaveDepth;
  FState = TkvPDState::Restore(std::move(FState));
  FDevice->RestoreState(*FState);
}

// The device gets both the updated state and the single matrix, so it can use either the total or
// the step. The font is marked for sending again because its effective size depends on this
// matrix.
void TkvPDContentStream::OpConcat(TOperands& o, int) {
  TkvPDMatrix m(Number(o[0].get()), Number(o[1].get()), Number(o[2].get()), Number(o[3].get()),
                Number(o[4].get()), Number(o[5].get()));
  FState->ConcatMatrix(m);
  FTextStateDirty = true;
  FDevice->ApplyMatrix(*FState, m);
}

// The values are gathered in a local vector first. One element that is missing or not a number
// abandons the operator with the old dash pattern still complete, instead of leaving half of a new
// one.
void TkvPDContentStream::OpDash(TOperands& o, int) {
  auto& array = static_cast<TkvPDArray&>(*o[0]);
  if (array.Count() > kMaxDashValues) return;
  std::vector<float> dashes;
  for (int i = 0; i < array.Count(); ++i) {
    TkvPDBaseObject* item = array.Get(i);
    if (!item || !item->IsNumber()) return;
    dashes.push_back(static_cast<float>(Number(item)));
  }
  FState->DashArray = std::move(dashes);
  FState->DashPhase = Number(o[1].get());
  FDevice->ApplyLineDash(*FState);
}

void TkvPDContentStream::OpFlatness(TOperands& o, int) {
  FState->Flatness = Number(o[0].get());
  FDevice->ApplyFlatness(*FState);
}

void TkvPDContentStream::OpLineJoin(TOperands& o, int) {
  FState->LineJoin = static_cast<TkvPDInteger&>(*o[0]).Value();
  FDevice->ApplyLineJoin(*FState);
}

void TkvPDContentStream::OpLineCap(TOperands& o, int) {
  FState->LineCap = static_cast<TkvPDInteger&>(*o[0]).Value();
  FDevice->ApplyLineCap(*FState);
}

void TkvPDContentStream::OpMiterLimit(TOperands& o, int) {
  FState->MiterLimit = Number(o[0].get());
  FDevice->ApplyMiterLimit(*FState);
}

void TkvPDContentStream::OpLineWidth(TOperands& o, int) {
  FState->LineWidth = Number(o[0].get());
  FDevice->ApplyLineWidth(*FState);
}

// A negative alpha from the resource means it sets none, so the current value stays. An unknown
// name, or a stream without resources, changes nothing.
void TkvPDContentStream::OpExtGState(TOperands& o, int) {
  TkvPDGState* gstate =
      FResources ? FResources->FindExtGState(static_cast<TkvPDName&>(*o[0]).Value()) : nullptr;
  if (!gstate) return;
  if (double alpha = gstate->GetStrokeAlpha(); alpha >= 0) FState->StrokeAlpha = alpha;
  if (double alpha = gstate->GetFillAlpha(); alpha >= 0) FState->FillAlpha = alpha;
  SetTransparency(*gstate);
  FDevice->ApplyStrokeAlpha(*FState);
  FDevice->ApplyFillAlpha(*FState);
}

// ---- colour ----

void TkvPDContentStream::SetColorSpace(const std::string& name, bool fill) {
  // Resources are asked first, so an entry that carries a device name takes precedence over the
  // built-in space. The built-in names are the fallback, and any other unknown name leaves space
  // and colour as they were.
  std::shared_ptr<const TkvPDColorSpace> space =
      FResources ? FResources->FindColorSpace(name) : nullptr;
  if (!space) {
    if (name == "DeviceRGB") {
      space = std::make_shared<TkvPDDeviceRGBColorSpace>();
    } else if (name == "DeviceGray") {
      space = std::make_shared<TkvPDDeviceGrayColorSpace>();
    } else if (name == "DeviceCMYK") {
      space = std::make_shared<TkvPDDeviceCMYKColorSpace>();
    } else if (name == "Pattern") {
      space = std::make_shared<TkvPDPatternColorSpace>(nullptr);
    } else {
      return;
    }
  }
  TkvPDColorSpace::TColor color{};
  // The default colour has to be read now, because the space is moved into the state below and the
  // local pointer is empty afterwards. Selecting a space therefore also resets the colour, and the
  // device hears of the space before the colour that is expressed in it.
  space->GetDefaultColor(color);
  if (fill) {
    FState->SetFillColorSpace(std::move(space));
    FState->FillPaint = {};
    FDevice->ApplyFillColorSpace(*FState);
    FState->FillColor = color;
    FDevice->ApplyFillColor(*FState);
  } else {
    FState->SetStrokeColorSpace(std::move(space));
    FState->StrokePaint = {};
    FDevice->ApplyStrokeColorSpace(*FState);
    FState->StrokeColor = color;
    FDevice->ApplyStrokeColor(*FState);
  }
}

void TkvPDContentStream::OpFillColorSpace(TOperands& o, int) {
  SetColorSpace(static_cast<TkvPDName&>(*o[0]).Value(), true);
}

void TkvPDContentStream::OpStrokeColorSpace(TOperands& o, int) {
  SetColorSpace(static_cast<TkvPDName&>(*o[0]).Value(), false);
}

// Sets space and colour in one step, the space first. The whole colour is cleared before component
// 0 is written, so nothing is left over from a space with more components. "0.5 g" stores 32768.
void TkvPDContentStream::OpFillGray(TOperands& o, int) {
  FState->SetFillColorSpace(std::make_shared<TkvPDDeviceGrayColorSpace>());
  FDevice->ApplyFillColorSpace(*FState);
  FState->FillColor = {};
  FState->FillColor[0] = Component(o[0].get());
  FDevice->ApplyFillColor(*FState);
}

void TkvPDContentStream::OpStrokeGray(TOperands& o, int) {
  FState->SetStrokeColorSpace(std::make_shared<TkvPDDeviceGrayColorSpace>());
  FDevice->ApplyStrokeColorSpace(*FState);
  FState->StrokeColor = {};
  FState->StrokeColor[0] = Component(o[0].get());
  FDevice->ApplyStrokeColor(*FState);
}

void TkvPDContentStream::OpFillRGB(TOperands& o, int) {
  FState->SetFillColorSpace(std::make_shared<TkvPDDeviceRGBColorSpace>());
  FDevice->ApplyFillColorSpace(*FState);
  FState->FillColor = {};
  for (int i = 0; i < 3; ++i)
    FState->FillColor[static_cast<size_t>(i)] = Component(o[static_cast<size_t>(i)].get());
  FDevice->ApplyFillColor(*FState);
}

void TkvPDContentStream::OpStrokeRGB(TOperands& o, int) {
  FState->SetStrokeColorSpace(std::make_shared<TkvPDDeviceRGBColorSpace>());
  FDevice->ApplyStrokeColorSpace(*FState);
  FState->StrokeColor = {};
  for (int i = 0; i < 3; ++i)
    FState->StrokeColor[static_cast<size_t>(i)] = Component(o[static_cast<size_t>(i)].get());
  FDevice->ApplyStrokeColor(*FState);
}

// The table row guarantees four numbers, so the loop needs no check of its own. Operand order is
// component order.
void TkvPDContentStream::OpFillCMYK(TOperands& o, int) {
  FState->SetFillColorSpace(std::make_shared<TkvPDDeviceCMYKColorSpace>());
  FDevice->ApplyFillColorSpace(*FState);
  FState->FillColor = {};
  for (int i = 0; i < 4; ++i)
    FState->FillColor[static_cast<size_t>(i)] = Component(o[static_cast<size_t>(i)].get());
  FDevice->ApplyFillColor(*FState);
}

void TkvPDContentStream::OpStrokeCMYK(TOperands& o, int) {
  FState->SetStrokeColorSpace(std::make_shared<TkvPDDeviceCMYKColorSpace>());
  FDevice->ApplyStrokeColorSpace(*FState);
  FState->StrokeColor = {};
  for (int i = 0; i < 4; ++i)
    FState->StrokeColor[static_cast<size_t>(i)] = Component(o[static_cast<size_t>(i)].get());
  FDevice->ApplyStrokeColor(*FState);
}

void TkvPDContentStream::OpFillColor(TOperands& o, int n) {
  FState->FillColor = {};
  for (int i = 0; i < n; ++i)
    FState->FillColor[static_cast<size_t>(i)] = Component(o[static_cast<size_t>(i)].get());
  FDevice->ApplyFillColor(*FState);
}

// A number of operands that does not fit the current space is refused before anything is changed.
// Dropping the pattern makes the plain colour effective again.
void TkvPDContentStream::OpStrokeColor(TOperands& o, int n) {
  const TkvPDColorSpace* space = FState->StrokeColorSpace();
  if (space && n != space->GetComponentCount()) return;
  FState->StrokePattern = 0;
  FState->StrokeColor = {};
  for (int i = 0; i < n; ++i)
    FState->StrokeColor[static_cast<size_t>(i)] = Component(o[static_cast<size_t>(i)].get());
  FDevice->ApplyStrokeColor(*FState);
}

// Shared by the fill and stroke forms that also accept patterns. The colour is assembled in a
// local variable, so an operand that is refused halfway leaves the state as it was.
void TkvPDContentStream::SetColor(TOperands& o, int n, bool fill) {
  const TkvPDColorSpace* space = fill ? FState->FillColorSpace() : FState->StrokeColorSpace();
  // In a Pattern space the last operand names the pattern.
  bool pattern = IsPattern(space);
  // With "0.2 0.4 0.6 P1 scn" in a Pattern space, n is 4, components is 3 and operand 3 is the
  // name. With no operands at all, components is -1 and the next line returns, which protects the
  // index used for the name.
  int components = pattern ? n - 1 : n;
  if (components < 0 || (!pattern && space && n != space->GetComponentCount())) return;
  TkvPDState::TColor color{};
  for (int i = 0; i < components && i < TkvPDColorSpace::kMaxComponents; ++i) {
    // The table accepts numbers and names in any position, so a name standing among the components
    // has to be caught here.
    if (!o[static_cast<size_t>(i)]->IsNumber()) return;
    color[static_cast<size_t>(i)] = Component(o[static_cast<size_t>(i)].get());
  }
  if (pattern) {
    if (o[static_cast<size_t>(components)]->IsName()) {
      SetPatternColor(static_cast<TkvPDName&>(*o[static_cast<size_t>(components)]).Value(), color,
                      components, fill);
    }
    return;
  }
  if (fill) {
    FState->FillPattern = 0;
    FState->FillColor = color;
    FDevice->ApplyFillColor(*FState);
  } else {
    FState->StrokePattern = 0;
    FState->StrokeColor = color;
    FDevice->ApplyStrokeColor(*FState);
  }
}

void TkvPDContentStream::OpFillColorN(TOperands& o, int n) {
  SetColor(o, n, true);
}

void TkvPDContentStream::OpStrokeColorN(TOperands& o, int n) {
  SetColor(o, n, false);
}

// ---- XObjects and inline images ----

void TkvPDContentStream::OpDoXObject(TOperands& o, int) {
  TkvPDXObject* xobject =
      FResources ? FResources->FindXObject(static_cast<TkvPDName&>(*o[0]).Value()) : nullptr;
  if (!xobject || !OptionalContentVisible(xobject->Dict())) return;
  if (xobject->Kind() == TkvXObjectKind::xkImage) {
    FDevice->DrawImage(*FState, static_cast<TkvPDImage&>(*xobject));
  } else if (xobject->Kind() == TkvXObjectKind::xkForm) {
    FDevice->DrawForm(*FState, static_cast<TkvPDForm&>(*xobject));
  }
}

void TkvPDContentStream::OpBeginImage(TOperands&, int) {
  if (FParser) DoInlineImage(*FParser);
}

namespace {

// The bytes of an unfiltered image's data: rows of width × components × bits, byte-aligned.
int64_t RawImageSize(TkvPDDictionary& dict, const TkvPDColorSpace* space) {
  // Inline images may use full or abbreviated keys; the full one wins when both are present.
  auto entry = [&](const char* key, const char* abbreviation) {
    TkvPDBaseObject* value = dict.Lookup(key);
    return value ? value : dict.Lookup(abbreviation);
  };
  auto integer = [](TkvPDBaseObject* value) {
    return value && value->IsInteger() ? int64_t{static_cast<TkvPDInteger*>(value)->Value()} : 0;
  };
  int64_t width = integer(entry("Width", "W")), height = integer(entry("Height", "H"));
  TkvPDBaseObject* mask = entry("ImageMask", "IM");
  bool isMask = mask && mask->IsBoolean() && static_cast<TkvPDBoolean*>(mask)->Value();
  // A mask has one bit and one component per pixel whatever the dictionary says. Without a colour
  // space one component is assumed.
  int64_t bits = isMask ? 1 : integer(entry("BitsPerComponent", "BPC"));
  int64_t components = isMask || !space ? 1 : space->GetComponentCount();
  // Samples are at most 16 bits deep: a larger depth would only overflow the product.
  if (width <= 0 || height <= 0 || bits <= 0 || bits > 16 || width > (1 << 20) ||
      height > (1 << 20)) {
    // Zero means that the size is unknown, and the caller then looks for the end marker instead.
    return 0;
  }
  // Each row is rounded up to whole bytes before it is multiplied by the height. A mask 10 pixels
  // wide and 3 high takes (10 + 7) / 8 = 2 bytes a row and 6 in all, not the 4 that 30 bits would
  // need. The limits above keep the 64-bit product from overflowing.
  return height * ((width * components * bits + 7) / 8);
}

}  // namespace

// Reads an image embedded in the operator stream: first the dictionary through the parser, then
// the raw bytes directly from the parser's stream, which image data requires because it does not
// consist of tokens. Returning early on end of input or a bad value draws nothing.
void TkvPDContentStream::DoInlineImage(TkvPDParser& parser) {
  // The dictionary: name keys and their values, up to "ID".
  auto dict = std::make_unique<TkvPDDictionary>(nullptr);
  while (true) {
    std::unique_ptr<TkvPDBaseObject> key = parser.GetObj();
    if (key->IsEOF()) return;
    if (key->IsCommandEqual("ID")) break;
    // Something that is not a name where a key is expected is skipped, and reading goes on until
    // the next name or "ID".
    if (!key->IsName()) continue;
    std::unique_ptr<TkvPDBaseObject> value = parser.GetObj();
    if (value->IsEOF() || value->IsError()) return;
    dict->Add(static_cast<TkvPDName&>(*key).Value(), std::move(value));
  }

  // The raw data: an unfiltered image's exact size, or everything up to "EI" standing
  // between white space and white space (or the end).
  TkvStream* source = parser.GetStream();
  std::string raw;
  bool filtered = dict->Lookup("Filter") || dict->Lookup("F");
  // The image object serves only to resolve the colour space, including names defined in the
  // resources, since the number of components is needed before the data can be measured.
  TkvPDImage probe(dict.get(), FDocument, nullptr, FResources, "");
  int64_t exact = filtered ? 0 : RawImageSize(*dict, probe.ColorSpace().get());
  // Reading by size keeps image bytes that happen to look like an end marker from cutting the data
  // short. The second resize shrinks the buffer to what was really read when the stream ends
  // early.
  if (exact > 0 && static_cast<size_t>(exact) <= kMaxInlineImageBytes) {
    raw.resize(static_cast<size_t>(exact));
    raw.resize(static_cast<size_t>(
        source->ReadBuffer(reinterpret_cast<uint8_t*>(raw.data()), static_cast<int>(exact))));
  }
  // An empty buffer counts as preceded by white space, so an end marker right at the start is
  // recognised.
  int previous = raw.empty() ? ' ' : static_cast<unsigned char>(raw.back());
  for (int c = source->GetChar(); c >= 0 && raw.size() < kMaxInlineImageBytes;
       c = source->GetChar()) {
    // The marker is accepted only after white space, and the character behind it is peeked at, not
    // consumed, so the parser still sees it. Besides white space and the end, the openers / [ <
    // and % count as a boundary. In "x EIy" the letters are data and are put back into the buffer.
    if (c == 'E' && CharClass::IsWhite(previous) && source->PeekChar() == 'I') {
      source->GetChar();
      int after = source->PeekChar();
      if (after < 0 || CharClass::IsWhite(after) || after == '/' || after == '[' || after == '<' ||
          after == '%') {
        break;
      }
      raw += "EI";
      previous = 'I';
      continue;
    }
    raw += static_cast<char>(c);
    previous = c;
  }
  if (!exact) {
    // The white space before "EI" belongs to the syntax, not to the data.
    if (!raw.empty() && CharClass::IsWhite(static_cast<unsigned char>(raw.back()))) raw.pop_back();
  }

  // The filter manager takes both the dictionary and the raw bytes and returns a decoded stream.
  // If none can be made, the image is skipped; its bytes have been consumed by then, so the
  // operators after it are still read correctly.
  auto data = TkvRefPtr<TkvStream>::Adopt(
      new TkvMemoryStream(std::make_unique<TkvMemoryDataStream>(std::move(raw))));
  std::unique_ptr<TkvPDStream> stream =
      TkvPDFilterManager::CreateDecodedStream(std::move(dict), std::move(data));
  if (!stream) return;
  TkvPDImage image(stream.get(), FDocument, nullptr, FResources, "");
  image.SetInline(true);
  FDevice->DrawImage(*FState, image);
}

// ---- text ----

void TkvPDContentStream::FlushFont() {
  if (!FTextStateDirty) return;
  FDevice->ApplyFont(*FState);
  FTextStateDirty = false;
}

// Moves from the start of the current line, not from the pen: with a line start at y 700 and a
// leading of 14, the next line starts at 686 with the same x. Only the state changes, so callers
// have to report the new position to the device.
void TkvPDContentStream::NextLine() {
  FState->SetTextLine(FState->LineStartX, FState->LineStartY - FState->Leading);
}

void TkvPDContentStream::OpBeginText(TOperands&, int) {
  FState->TextMatrix = TkvPDMatrix();
  FState->SetTextLine(0, 0);
  FTextStateDirty = true;
  FDevice->ApplyTextMatrix(*FState);
  FDevice->ApplyTextPosition(*FState);
}

void TkvPDContentStream::OpEndText(TOperands&, int) {
  FDevice->EndTextObject(*FState);
}

// An unknown font leaves the previous font and size in place. The device is not told here;
// FlushFont does that when text is shown.
void TkvPDContentStream::OpFont(TOperands& o, int) {
  TkvPDFont* font =
      FResources ? FResources->FindFont(static_cast<TkvPDName&>(*o[0]).Value()) : nullptr;
  if (!font) return;
  FState->Font = font;
  FState->FontSize = Number(o[1].get());
  FTextStateDirty = true;
}

// Replaces the text matrix instead of multiplying it, and puts the line start back at the origin,
// so a following line move is measured in the new matrix.
void TkvPDContentStream::OpTextMatrix(TOperands& o, int) {
  FState->TextMatrix = {Number(o[0].get()), Number(o[1].get()), Number(o[2].get()),
                        Number(o[3].get()), Number(o[4].get()), Number(o[5].get())};
  FState->SetTextLine(0, 0);
  FTextStateDirty = true;
  FDevice->ApplyTextMatrix(*FState);
  FDevice->ApplyTextPosition(*FState);
}

// The offsets are relative to the start of the current line. Text already shown on that line does
// not influence where the next one begins.
void TkvPDContentStream::OpMoveText(TOperands& o, int) {
  FState->SetTextLine(FState->LineStartX + Number(o[0].get()),
                      FState->LineStartY + Number(o[1].get()));
  FDevice->ApplyTextPosition(*FState);
}

// The vertical offset also becomes the leading, with its sign reversed: "0 -14 TD" moves down by
// 14 and sets the leading to 14, so a later "T*" moves down by 14 again.
void TkvPDContentStream::OpMoveTextLeading(TOperands& o, int n) {
  FState->Leading = -Number(o[1].get());
  OpMoveText(o, n);
}

void TkvPDContentStream::OpNextLine(TOperands&, int) {
  NextLine();
  FDevice->ApplyTextPosition(*FState);
}

void TkvPDContentStream::OpLeading(TOperands& o, int) {
  FState->Leading = Number(o[0].get());
}

void TkvPDContentStream::OpCharSpacing(TOperands& o, int) {
  FState->CharSpacing = Number(o[0].get());
  FDevice->ApplyCharSpacing(*FState);
}

void TkvPDContentStream::OpWordSpacing(TOperands& o, int) {
  FState->WordSpacing = Number(o[0].get());
  FDevice->ApplyWordSpacing(*FState);
}

void TkvPDContentStream::OpRise(TOperands& o, int) {
  FState->Rise = Number(o[0].get());
  FDevice->ApplyRise(*FState);
}

void TkvPDContentStream::OpRenderMode(TOperands& o, int) {
  FState->RenderMode = Number(o[0].get());
  FDevice->ApplyRenderMode(*FState);
}

void TkvPDContentStream::OpHorzScaling(TOperands& o, int) {
  // The operand is a percentage and is stored as a factor, so 50 becomes 0.5. Horizontal advances
  // are multiplied by it.
  FState->HorzScaling = Number(o[0].get()) / 100;
  FTextStateDirty = true;
  FDevice->ApplyHorzScaling(*FState);
}

// Without a font there are no widths and nothing to draw, so the operator does nothing. The font
// is flushed before the device is told that text begins.
void TkvPDContentStream::OpShowText(TOperands& o, int) {
  if (!FState->Font) return;
  FlushFont();
  FDevice->BeginTextShow(*FState);
  ShowString(static_cast<TkvPDString&>(*o[0]));
  FDevice->EndTextShow(*FState);
}

void TkvPDContentStream::OpQuote(TOperands& o, int n) {
  if (!FState->Font) return;
  FlushFont();
  NextLine();
  FDevice->ApplyTextPosition(*FState);
  // The string is operand 0 here too, so the operands can be passed on unchanged. The second flush
  // inside finds nothing to do.
  OpShowText(o, n);
}

// The string is operand 2, so OpShowText cannot be reused: it reads operand 0, which is the word
// spacing here. Both spacings remain in the state for the text that follows.
void TkvPDContentStream::OpDoubleQuote(TOperands& o, int) {
  if (!FState->Font) return;
  FlushFont();
  FState->WordSpacing = Number(o[0].get());
  FState->CharSpacing = Number(o[1].get());
  FDevice->ApplyWordSpacing(*FState);
  FDevice->ApplyCharSpacing(*FState);
  NextLine();
  FDevice->ApplyTextPosition(*FState);
  FDevice->BeginTextShow(*FState);
  ShowString(static_cast<TkvPDString&>(*o[2]));
  FDevice->EndTextShow(*FState);
}

// Shows strings and position adjustments as one unit: the begin and end calls enclose the whole
// array, and items that are neither number nor string are skipped.
void TkvPDContentStream::OpShowTextArray(TOperands& o, int) {
  if (!FState->Font) return;
  FlushFont();
  FDevice->BeginTextShow(*FState);
  auto& array = static_cast<TkvPDArray&>(*o[0]);
  bool vertical = FState->Font->GetWMode() == 1;
  for (int i = 0; i < array.Count(); ++i) {
    TkvPDBaseObject* item = array.Get(i);
    if (!item) continue;
    if (item->IsNumber()) {
      double n = Number(item);
      // Numbers are thousandths of the font size and are subtracted, so positive ones move back.
      // With size 12, -250 gives a shift of 3; horizontal scaling of 0.5 makes that 1.5. In
      // vertical writing the shift goes to y and is not scaled.
      double shift = -n / 1000 * FState->FontSize;
      if (vertical) {
        FState->Advance(0, shift);
      } else {
        FState->Advance(shift * FState->HorzScaling, 0);
      }
      FDevice->TextAdjust(*FState, n);
    } else if (item->IsString()) {
      ShowString(static_cast<TkvPDString&>(*item));
    }
  }
  FDevice->EndTextShow(*FState);
}

// Turns the string into one 16-bit unit per byte. Literal strings hold the bytes themselves, while
// hex strings still hold their digits, so <4865> becomes the units 0x48 and 0x65.
void TkvPDContentStream::ShowString(const TkvPDString& string) {
  const std::string& data = string.RawValue();
  std::u16string codes;
  if (!string.IsHex()) {
    codes.reserve(data.size());
    // Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (unsigned char c : data) codes += static_cast<char16_t>(c);
  } else {
    // Two digits a byte, whatever the font: a composite font's CMap reads the bytes as it
    // reads a literal string's, where a code may take one to four bytes. A short last group
    // is completed with a leading zero.
    constexpr size_t group = 2;
    for (size_t i = 0; i < data.size(); i += group) {
      unsigned value = 0;
      for (char digit : data.substr(i, group)) {
        int v = (digit >= '0' && digit <= '9')   ? digit - '0'
                : (digit >= 'A' && digit <= 'F') ? digit - 'A' + 10
                : (digit >= 'a' && digit <= 'f') ? digit - 'a' + 10
                                                 : 0;
        value = value * 16 + static_cast<unsigned>(v);
      }
      codes += static_cast<char16_t>(value);
    }
  }
  ShowText(codes);
}

// Chooses between three ways to draw: interpreting glyph procedures, one call per character, or
// the whole string at once. The font must be set, which the showing operators check. In the last
// case the device gets the starting position and this method does not advance the state.
void TkvPDContentStream::ShowText(const std::u16string& codes) {
  TkvPDFont& font = *FState->Font;
  bool perChar = FDevice->PerCharText();
  if (perChar) FDevice->BeginString(*FState, codes);
  if (font.FontType() == TkvFontFileType::ftType3 && FDevice->InterpretType3()) {
    ShowType3(codes);
  } else if (perChar) {
    bool vertical = font.GetWMode() == 1;
    int index = 1;
    while (index <= static_cast<int>(codes.size())) {
      TkvDecodedChar decoded;
      // The index counts from 1, so the matching unit is codes[index - 1]. A code that cannot be
      // decoded ends the string.
      if (!font.DecodeChar(codes, index, decoded)) break;
      double w = decoded.AdvanceX;
      double size = FState->FontSize;
      FState->LastGlyphWidth = w * size;
      // Word spacing follows the one-byte code 32, whatever character the font makes of it.
      bool wordSpace = decoded.ByteCount == 1 && codes[static_cast<size_t>(index) - 1] == 32;
      double space = wordSpace ? FState->WordSpacing : 0;
      double dx, dy;
      if (vertical) {
        dx = w * size;
        dy = FState->CharSpacing + space;
      } else {
        // Spacing is added before the scaling, so it is scaled along with the glyph. A width of
        // 0.25 at size 12 with character spacing 1 and word spacing 2 gives 6 for a space, or 3 at
        // a scaling of 0.5.
        dx = (w * size + FState->CharSpacing + space) * FState->HorzScaling;
        dy = 0;
      }
      // The character is drawn at the position before the advance, so Advance has to follow this
      // call.
      FDevice->DrawChar(*FState, decoded.CharValue, FState->CurrentX, FState->CurrentY, dx, dy,
                        std::string(decoded.GlyphName));
      FState->Advance(dx, dy);
      // At least one unit is always consumed, so a character reported with zero bytes cannot hold
      // the loop in place.
      index += std::max(decoded.ByteCount, 1);
    }
  } else {
    FDevice->DrawString(*FState, codes, FState->CurrentX, FState->CurrentY);
  }
  if (perChar) FDevice->EndString(*FState);
}

// Draws each glyph by running its procedure as a nested content stream, then advances by the
// glyph's width. A font of another class is ignored.
void TkvPDContentStream::ShowType3(const std::u16string& codes) {
  auto* font = dynamic_cast<TkvPD8bitFont*>(FState->Font);
  if (!font) return;
  TkvPDDictionary* charProcs = font->CharProcs();
  // Glyph procedures use the font's own resources, else those of the stream showing text.
  TkvPDResource* resources = FResources;
  if (TkvPDDictionary* own = font->Type3Resources()) {
    // The wrapper is kept in the run context under the dictionary's address, so each font's
    // resources are built once and shared by the glyphs and nested runs that use the same context.
    auto& cached = FContext->Type3Resources[own];
    if (!cached) cached = std::make_unique<TkvPDResource>(own, FDocument, nullptr);
    resources = cached.get();
  }
  const TkvFontMatrix& fm = font->FontMatrix();
  TkvPDMatrix fontMatrix(fm[0], fm[1], fm[2], fm[3], fm[4], fm[5]);
  int index = 1;
  while (index <= static_cast<int>(codes.size())) {
    TkvDecodedChar decoded;
    if (!font->DecodeChar(codes, index, decoded)) break;
    uint16_t code = codes[static_cast<size_t>(index - 1)];
    index += std::max(decoded.ByteCount, 1);
    // The glyph is drawn in glyph space: the font matrix, then the text state at the
    // current position, then the text matrix.
    TkvPDMatrix textState(FState->FontSize * FState->HorzScaling, 0, 0, FState->FontSize,
                          FState->CurrentX, FState->CurrentY + FState->Rise);
    // The glyph comes first and the text matrix last. With a font matrix of 0.001 and size 12,
    // 1000 glyph units become 12 text units, shifted to the pen position and raised by the rise.
    TkvPDMatrix glyph = fontMatrix.Multiply(textState).Multiply(FState->TextMatrix);
    TkvPDBaseObject* proc =
        charProcs && !decoded.GlyphName.empty() ? charProcs->Lookup(decoded.GlyphName) : nullptr;
    // Mode 3 is invisible text. A glyph that is invisible or has no procedure is not drawn, but
    // the advance below still takes place, so the following characters keep their positions.
    if (proc && proc->IsStream() && FState->RenderMode != 3) {
      std::unique_ptr<TkvPDState> glyphState = FState->Clone();
      glyphState->ConcatMatrix(glyph);
      // The clone would otherwise bring along an unfinished path from the surrounding stream, and
      // the glyph's first painting operator would draw it.
      glyphState->ClearPath();
      // The device is saved with the outer state and restored with it, so whatever the procedure
      // sets is gone before the next glyph. RunNested does not do this itself, and because it
      // works on its own clone, FState still holds the outer values here.
      FDevice->SaveState(*FState);
      FDevice->ApplyMatrix(*glyphState, glyph);
      TkvPDContentStream procedure(static_cast<TkvPDStream*>(proc), FDocument);
      procedure.RunNested(*FDevice, *glyphState, resources);
      FDevice->RestoreState(*FState);
    }
    double space = code == 32 ? FState->WordSpacing : 0;
    double dx =
        (decoded.AdvanceX * FState->FontSize + FState->CharSpacing + space) * FState->HorzScaling;
    FState->Advance(dx, 0);
  }
}
