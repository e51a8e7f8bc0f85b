// PDF functions: the factory, sampled, exponential, stitching and identity functions.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "ParsedObject.h"
#include "PdfBuilder.h"
#include "TestSupport.h"
#include "content/PDFunction.h"
#include "content/PDSampledFunction.h"
#include "content/PDStitchingFunction.h"
#include "document/PDBaseDoc.h"
#include "document/PDParser.h"
#include "objects/PDBaseObject.h"
#include "streams/MemoryDataStream.h"

namespace {

using TestSupport::Bytes;

// The text of a stream object with the given dictionary entries and data.
std::string StreamText(const std::string& entries, const std::string& data) {
  // The data may hold zero bytes, as the sample tables do: it travels as a std::string with its
  // true size in /Length, not as a C string.
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

std::unique_ptr<TkvPDFunction> FunctionOf(const std::string& text) {
  ParsedObject object(text);
  return CreateFunction(object.Get());
}

// The first outputs of function for the given inputs.
std::vector<double> Evaluate(const TkvPDFunction& function, std::initializer_list<double> inputs,
                             int outputs) {
  TkvPDFunction::TValues in{}, out{};
  int i = 0;
  for (double x : inputs) in[i++] = x;
  function.Evaluate(in, out);
  return std::vector<double>(out.begin(), out.begin() + outputs);
}

double Evaluate1(const TkvPDFunction& function, double x) {
  return Evaluate(function, {x}, 1)[0];
}

// A base document opened over bytes held in memory.
struct OpenedDoc {
  explicit OpenedDoc(const std::string& bytes) : Data(std::string_view(bytes)) {
    Doc.Open(&Data, "");
  }
  // Data must be declared before Doc: members are destroyed in reverse order, so the stream whose
  // address Open received outlives the document.
  TkvMemoryDataStream Data;
  TkvPDBaseDoc Doc;
};

// Gives back its input between 0 and 1, so in a stitching function the result shows directly which
// encoded value the sub-function received.
const char* const kLinear = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";

}  // namespace

TEST(FunctionFactoryTest, MalformedDefinitionsGiveNothing) {
  // (Identity) is a string, not a name, and 2.0 is a real where the type must be an integer. Where
  // /C1 is 1 and not an array, the default [1] takes its place, and its single value does not
  // match the two of /C0. Two sub-functions need one bound between them and an /Encode pair
  // apiece.
  const char* const cases[] = {
      "5",
      "/Foo",
      "[1 2]",
      "null",
      "(Identity)",
      "<< /Domain [0 1] /N 1 >>",
      "<< /FunctionType 2.0 /Domain [0 1] /N 1 >>",
      "<< /FunctionType 1 /Domain [0 1] /N 1 >>",
      "<< /FunctionType 5 /Domain [0 1] /N 1 >>",
      // Exponential.
      "<< /FunctionType 2 /Domain [0 1 0 1] /C0 [0] /C1 [1] /N 2 >>",
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] >>",
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N /Two >>",
      "<< /FunctionType 2 /Domain 1 /N 1 >>",
      "<< /FunctionType 2 /Domain [0 /One] /N 1 >>",
      "<< /FunctionType 2 /Domain [0 1] /Range [0 1 0 1] /C0 [0] /N 1 >>",
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1] /N 1 >>",
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 (x)] /C1 [1 1] /N 1 >>",
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 1 /N 1 >>",
      // Stitching.
      "<< /FunctionType 3 /Domain [0 1] /Encode [0 1] >>",
      "<< /FunctionType 3 /Domain [0 1] /Functions [] /Encode [] >>",
      "<< /FunctionType 3 /Domain [0 1] /Functions [5] /Encode [0 1] >>",
      "<< /FunctionType 3 /Domain [0 1 0 1] /Functions [/Identity] /Encode [0 1] >>",
      "<< /FunctionType 3 /Domain [0 1] /Functions [/Identity] >>",
      "<< /FunctionType 3 /Domain [0 1] /Functions [/Identity] /Encode [0] >>",
      "<< /FunctionType 3 /Domain [0 1] /Functions [/Identity] /Encode [0 /x] >>",
      "<< /FunctionType 3 /Domain [0 1] /Functions [/Identity /Identity] /Encode [0 1 0 1] >>",
      "<< /FunctionType 3 /Domain [0 1] /Functions [/Identity /Identity] /Bounds [] "
      "/Encode [0 1 0 1] >>",
      "<< /FunctionType 3 /Domain [0 1] /Functions [/Identity /Identity] /Bounds 0.5 "
      "/Encode [0 1 0 1] >>",
      // A later sub-function with another number of outputs than the first.
      "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions ["
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 0] /C1 [1 1] /N 1 >>] >>",
      // Sampled functions that are not streams have no samples.
      "<< /FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8 >>",
      // PostScript functions need a program in a stream.
      "<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>",
  };
  for (const char* text : cases) EXPECT_EQ(FunctionOf(text), nullptr) << text;
  // A null object gives nullptr and is not dereferenced, so the result of a failed lookup can be
  // passed in directly.
  EXPECT_EQ(CreateFunction(nullptr), nullptr);
}

TEST(FunctionFactoryTest, DomainAndRangeHoldAtMost32Pairs) {
  auto pairs = [](int count) {
    std::string array = "[";
    for (int i = 0; i < count; ++i) array += "0 1 ";
    return array + "]";
  };
  // Left without its closing >>, so that a /Range can be appended. The sub-function /Identity has
  // 32 outputs, which a range of 32 pairs matches.
  std::string stitching = "<< /FunctionType 3 /Domain [0 1] /Functions [/Identity] /Encode [0 1] ";
  EXPECT_NE(FunctionOf(stitching + "/Range " + pairs(32) + " >>"), nullptr);
  EXPECT_EQ(FunctionOf(stitching + "/Range " + pairs(33) + " >>"), nullptr);
  EXPECT_EQ(FunctionOf("<< /FunctionType 2 /Domain " + pairs(33) + " /N 1 >>"), nullptr);
  // A Range that is not an array is no range at all.
  auto exponential = FunctionOf("<< /FunctionType 2 /Domain [0 1] /Range 7 /N 1 >>");
  ASSERT_NE(exponential, nullptr);
  // A /Range of the wrong type is ignored, whereas /Domain 1 above makes the factory give up: the
  // range is optional here, the domain is not.
  EXPECT_FALSE(exponential->HasRange());
}

TEST(IdentityFunctionTest, PassesEveryPlaceThrough) {
  auto function = FunctionOf("/Identity");
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function->GetFunctionKind(), TkvPDFunctionKind::fkIdentity);
  EXPECT_EQ(function->InputCount(), 32);
  EXPECT_EQ(function->OutputCount(), 32);
  TkvPDFunction::TValues in{}, out{};
  // The values run from -7 to 39.5, so clipping to an interval such as 0 ... 1 would show, as
  // would an exchange of two places.
  for (int i = 0; i < 32; ++i) in[i] = i * 1.5 - 7;
  function->Evaluate(in, out);
  EXPECT_EQ(out, in);
}

TEST(ExponentialFunctionTest, Evaluations) {
  struct Case {
    const char* Text;
    double X;
    std::vector<double> Expected;
  };
  // An output is C0 + x^N * (C1 - C0): for C0 0.2, C1 0.6, N 0.5 and x 0.25 that is 0.2 + 0.5 *
  // 0.4 = 0.4. With a range of two pairs and no C0 or C1, the defaults are repeated for both
  // outputs.
  const Case cases[] = {
      {"<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 2 >>", 0.5, {0.25}},
      {"<< /FunctionType 2 /Domain [0 1] /C0 [0 1] /C1 [1 0] /N 1 >>", 0.25, {0.25, 0.75}},
      {"<< /FunctionType 2 /Domain [0 1] /C0 [0.2] /C1 [0.6] /N 0.5 >>", 0.25, {0.4}},
      // Inputs are limited to the domain, outputs to the range.
      {"<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>", 3.0, {1.0}},
      {"<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>", -3.0, {0.0}},
      {"<< /FunctionType 2 /Domain [0 1] /Range [0 0.5] /C0 [0] /C1 [1] /N 1 >>", 0.8, {0.5}},
      // The range sets the number of outputs; a non-array C0 stands for [0].
      {"<< /FunctionType 2 /Domain [0 1] /Range [0 2] /C0 5 /C1 [2] /N 1 >>", 0.5, {1.0}},
      // Without C0 and C1 the defaults [0] and [1] apply.
      {"<< /FunctionType 2 /Domain [0 1] /N 3 >>", 0.5, {0.125}},
      {"<< /FunctionType 2 /Domain [0 1] /Range [0 1 0 1] /N 1 >>", 0.5, {0.5, 0.5}},
  };
  for (const Case& c : cases) {
    auto function = FunctionOf(c.Text);
    ASSERT_NE(function, nullptr) << c.Text;
    EXPECT_EQ(function->GetFunctionKind(), TkvPDFunctionKind::fkExponential);
    ASSERT_EQ(function->OutputCount(), static_cast<int>(c.Expected.size())) << c.Text;
    std::vector<double> out = Evaluate(*function, {c.X}, function->OutputCount());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_DOUBLE_EQ(out[i], c.Expected[i]) << c.Text;
  }
}

TEST(StitchingFunctionTest, ChoosesTheIntervalAndEncodesTheInput) {
  // Two sub-functions split at 0.5; the second maps its input onto 10 ... 20.
  auto function = FunctionOf(
      "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions ["
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"
      "<< /FunctionType 2 /Domain [0 1] /C0 [10] /C1 [20] /N 1 >>] >>");
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function->GetFunctionKind(), TkvPDFunctionKind::fkStitching);
  struct Case {
    double X, Expected;
  };
  // An input is scaled from its interval onto the /Encode pair: 0.75 lies halfway through 0.5 ...
  // 1, becomes 0.5 and gives 10 + 0.5 * 10 = 15. A bound belongs to the interval above it, so 0.5
  // gives 10 and not 1, while the end of the domain, 1.0, still belongs to the last interval.
  // Inputs outside the domain are first moved to its nearer end.
  for (Case c : {Case{0.75, 15.0}, Case{0.25, 0.5}, Case{0.5, 10.0}, Case{1.0, 20.0},
                 Case{-2.0, 0.0}, Case{9.0, 20.0}}) {
    EXPECT_DOUBLE_EQ(Evaluate1(*function, c.X), c.Expected) << c.X;
  }
}

TEST(StitchingFunctionTest, ReversedEncodingAndEmptyIntervals) {
  auto reversed =
      FunctionOf("<< /FunctionType 3 /Domain [0 4] /Functions [/Identity] /Encode [1 0] >>");
  ASSERT_NE(reversed, nullptr);
  // 1 lies a quarter of the way through 0 ... 4, and a quarter of the way from 1 to 0 is 0.75.
  EXPECT_DOUBLE_EQ(Evaluate1(*reversed, 1.0), 0.75);
  // An interval of no width has the scale 0: its sub-function sees the Encode start.
  auto empty = FunctionOf("<< /FunctionType 3 /Domain [0 0] /Encode [0.3 1] /Functions [" +
                          std::string(kLinear) + "] >>");
  ASSERT_NE(empty, nullptr);
  EXPECT_DOUBLE_EQ(Evaluate1(*empty, 0.0), 0.3);
  // 0.5 is clipped to the single point of the domain, 0, and so ends at the same 0.3.
  EXPECT_DOUBLE_EQ(Evaluate1(*empty, 0.5), 0.3);
}

TEST(StitchingFunctionTest, SubFunctionsThroughReferences) {
  // References are resolved through a document, hence a whole PDF. A type 4 function is a stream,
  // and PDF streams are indirect objects, so a reference is how such a function gets into
  // /Functions.
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog >>")
      .Object(4,
              "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] "
              "/Functions [5 0 R 6 0 R] >>")
      .Object(5, kLinear)
      .Stream(6, "/FunctionType 4 /Domain [0 1] /Range [0 1]", "{ 1 exch sub }");
  OpenedDoc opened(pdf.Build());
  auto function = CreateFunction(opened.Doc.GetObject(4));
  ASSERT_NE(function, nullptr);
  EXPECT_DOUBLE_EQ(Evaluate1(*function, 0.25), 0.5);
  EXPECT_DOUBLE_EQ(Evaluate1(*function, 0.75), 0.5);
  // Both sub-functions gave 0.5 above; 1.0 tells them apart, since the PostScript one returns 1 -
  // 1 = 0 where the linear one would give 1.
  EXPECT_DOUBLE_EQ(Evaluate1(*function, 1.0), 0.0);
}

TEST(StitchingFunctionTest, FunctionsThatContainThemselvesEnd) {
  // Limiting the depth alone is not enough for object 5: ten levels of eight sub-functions would
  // already mean 8^10, more than a billion functions. Objects 6 and 7 show that comparing a
  // function with its direct parent would miss a cycle. The whole definition is refused, not cut
  // off at some level.
  PdfBuilder pdf;
  pdf.Object(1, "<< /Type /Catalog >>")
      // Contains itself directly.
      .Object(4, "<< /FunctionType 3 /Domain [0 1] /Encode [0 1] /Functions [4 0 R] >>")
      // Contains itself eight times over: without limits 8^depth functions.
      .Object(5,
              "<< /FunctionType 3 /Domain [0 1] /Bounds [0 0 0 0 0 0 0] "
              "/Encode [0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1] "
              "/Functions [5 0 R 5 0 R 5 0 R 5 0 R 5 0 R 5 0 R 5 0 R 5 0 R] >>")
      // Two that contain each other.
      .Object(6, "<< /FunctionType 3 /Domain [0 1] /Encode [0 1] /Functions [7 0 R] >>")
      .Object(7, "<< /FunctionType 3 /Domain [0 1] /Encode [0 1] /Functions [6 0 R] >>");
  OpenedDoc opened(pdf.Build());
  for (int number : {4, 5, 6, 7}) {
    EXPECT_EQ(CreateFunction(opened.Doc.GetObject(number)), nullptr) << number;
  }
}

TEST(StitchingFunctionTest, ModerateNestingIsAccepted) {
  std::string text = kLinear;
  // The counterpart to the limits above: ten stitching functions around kLinear must still pass.
  // Each maps 0 ... 1 onto itself, so 0.375 reaches the innermost function unchanged.
  for (int i = 0; i < 10; ++i) {
    text = "<< /FunctionType 3 /Domain [0 1] /Encode [0 1] /Functions [" + text + "] >>";
  }
  auto function = FunctionOf(text);
  ASSERT_NE(function, nullptr);
  EXPECT_DOUBLE_EQ(Evaluate1(*function, 0.375), 0.375);
}

TEST(SampledFunctionTest, OneInputAtEveryWidth) {
  struct Case {
    int Bits;
    int Size;
    std::string Data;
    double X;
    double Expected;
  };
  // A sample is divided by its greatest value, 2^bits - 1, and the input is spread over the
  // positions 0 to Size - 1. With samples 0, 51, 255 and x 0.75 the position is 1.5, halfway
  // between 51/255 = 0.2 and 1, hence 0.6. Bits are taken from the most significant end, and
  // samples follow one another without padding: E2 80 starts with 111 000 101, the last sample
  // using bits of both bytes. At 32 bits the divisor 4294967295 no longer fits a signed 32-bit
  // integer.
  const Case cases[] = {
      // Samples 0 and 255: the input comes back.
      {8, 2, Bytes({0, 255}), 0.3, 0.3},
      {8, 3, Bytes({0, 51, 255}), 0.25, 0.1},
      {8, 3, Bytes({0, 51, 255}), 0.75, 0.6},
      // 1 bit: 1 0 1 1 0 0 0 0.
      {1, 8, Bytes({0xB0}), 2.0 / 7, 1.0},
      {1, 8, Bytes({0xB0}), 1.0 / 7, 0.0},
      {1, 8, Bytes({0xB0}), 1.5 / 7, 0.5},
      // 2 bits: 3 0 2 1.
      {2, 4, Bytes({0xC9}), 2.0 / 3, 2.0 / 3},
      {2, 4, Bytes({0xC9}), 1.0, 1.0 / 3},
      // 3 bits across a byte boundary: 7 0 5.
      {3, 3, Bytes({0xE2, 0x80}), 1.0, 5.0 / 7},
      {3, 3, Bytes({0xE2, 0x80}), 0.25, 0.5},
      // 4 bits: 0 and 15.
      {4, 2, Bytes({0x0F}), 0.5, 0.5},
      // 12 bits: ABC and 123.
      {12, 2, Bytes({0xAB, 0xC1, 0x23}), 0.0, 0xABC / 4095.0},
      {12, 2, Bytes({0xAB, 0xC1, 0x23}), 1.0, 0x123 / 4095.0},
      // 16 bits, most significant byte first.
      {16, 2, Bytes({0x80, 0x00, 0xFF, 0xFF}), 0.0, 32768 / 65535.0},
      {16, 2, Bytes({0x80, 0x00, 0xFF, 0xFF}), 0.5, (32768 / 65535.0 + 1) / 2},
      // 24 and 32 bits.
      {24, 2, Bytes({0xFF, 0xFF, 0xFF, 0, 0, 0}), 0.25, 0.75},
      {32, 2, Bytes({0x80, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), 0.0, 2147483648.0 / 4294967295.0},
      {32, 2, Bytes({0x80, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), 1.0, 1.0},
  };
  for (const Case& c : cases) {
    std::string entries = "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [" +
                          std::to_string(c.Size) + "] /BitsPerSample " + std::to_string(c.Bits);
    auto function = FunctionOf(StreamText(entries, c.Data));
    ASSERT_NE(function, nullptr) << c.Bits << " bits";
    EXPECT_EQ(function->GetFunctionKind(), TkvPDFunctionKind::fkSampled);
    EXPECT_NEAR(Evaluate1(*function, c.X), c.Expected, 1e-12) << c.Bits << " bits at " << c.X;
  }
}

TEST(SampledFunctionTest, BilinearInterpolation) {
  // A 2 × 2 grid, the first input varying fastest: (0,0) 0, (1,0) 0.2, (0,1) 0.4, (1,1) 1.
  auto function = FunctionOf(
      StreamText("/FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 8",
                 Bytes({0, 51, 102, 255})));
  ASSERT_NE(function, nullptr);
  struct Case {
    double X, Y, Expected;
  };
  // The values at (1,0) and (0,1) differ, so exchanged inputs would show. At (0.5, 0.25) the two
  // rows give 0.1 and 0.7, and a quarter of the way between them is 0.25.
  for (Case c : {Case{0.5, 0.5, 0.4}, Case{0.25, 1.0, 0.55}, Case{1.0, 0.0, 0.2},
                 Case{0.0, 0.75, 0.3}, Case{1.0, 1.0, 1.0}, Case{0.5, 0.25, 0.25}}) {
    EXPECT_NEAR(Evaluate(*function, {c.X, c.Y}, 1)[0], c.Expected, 1e-12) << c.X << " " << c.Y;
  }
}

TEST(SampledFunctionTest, TrilinearInterpolationWithTwoOutputs) {
  // Grid 2 × 2 × 2; output 0 is the sum of the coordinates / 3, output 1 is its complement.
  std::string data;
  // The nesting sets the sample order: x is innermost because the first input varies fastest, and
  // the two outputs of a grid point lie side by side.
  for (int z = 0; z < 2; ++z) {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) {
        // 85 is a third of 255, so coordinate sums of 0 to 3 cover 0 to 255 in exact steps.
        data += static_cast<char>((x + y + z) * 85);
        data += static_cast<char>(255 - (x + y + z) * 85);
      }
    }
  }
  auto function = FunctionOf(StreamText(
      "/FunctionType 0 /Domain [0 1 0 1 0 1] /Range [0 1 0 1] /Size [2 2 2] /BitsPerSample 8",
      data));
  ASSERT_NE(function, nullptr);
  std::vector<double> out = Evaluate(*function, {0.5, 0.25, 1.0}, 2);
  // Linear interpolation reproduces a linear function between the grid points too, so the formula
  // itself gives the expected value.
  EXPECT_NEAR(out[0], (0.5 + 0.25 + 1.0) / 3, 1e-12);
  EXPECT_NEAR(out[1], 1 - (0.5 + 0.25 + 1.0) / 3, 1e-12);
}

TEST(SampledFunctionTest, EncodeDecodeDomainAndRange) {
  struct Case {
    const char* Entries;
    // An initializer_list does not own its numbers. Here they live as long as the cases array,
    // whose initializer creates them; a Case copied out of it must not outlive it.
    std::initializer_list<double> In;
    double Expected;
  };
  const std::string samples = Bytes({0, 128, 255});
  // Without /Encode the input spreads over 0 ... 2, and without /Decode the samples map onto
  // /Range. With /Decode [10 20], x 0.25 falls at position 0.5, halfway between 0 and 128, so the
  // result is 10 + 10 * 64 / 255. A NaN input gives the same as the start of the domain. The
  // zero-width domain would divide by zero if it were scaled as usual.
  const Case cases[] = {
      // Reversed Encode reads the table backwards.
      {"/Domain [0 1] /Range [0 1] /Encode [2 0]", {0.0}, 1.0},
      {"/Domain [0 1] /Range [0 1] /Encode [2 0]", {1.0}, 0.0},
      // Encode onto part of the table: 0 ... 1 covers the first two samples.
      {"/Domain [0 1] /Range [0 1] /Encode [0 1]", {1.0}, 128 / 255.0},
      // Decode maps 0 ... 1 onto 10 ... 20.
      {"/Domain [0 1] /Range [0 100] /Decode [10 20]", {1.0}, 20.0},
      {"/Domain [0 1] /Range [0 100] /Decode [10 20]", {0.25}, 10 + 10 * 64 / 255.0},
      // Outputs are limited to the range.
      {"/Domain [0 1] /Range [0 15] /Decode [10 20]", {1.0}, 15.0},
      // Another domain, and inputs outside it.
      {"/Domain [10 20] /Range [0 1]", {15.0}, 128 / 255.0},
      {"/Domain [10 20] /Range [0 1]", {25.0}, 1.0},
      {"/Domain [10 20] /Range [0 1]", {-5.0}, 0.0},
      {"/Domain [10 20] /Range [0 1]", {std::numeric_limits<double>::quiet_NaN()}, 0.0},
      // A domain of zero width maps every input to the Encode start.
      {"/Domain [1 1] /Range [0 1]", {1.0}, 0.0},
  };
  for (const Case& c : cases) {
    std::string entries = std::string("/FunctionType 0 /Size [3] /BitsPerSample 8 ") + c.Entries;
    auto function = FunctionOf(StreamText(entries, samples));
    ASSERT_NE(function, nullptr) << c.Entries;
    EXPECT_NEAR(Evaluate(*function, c.In, 1)[0], c.Expected, 1e-12) << c.Entries;
  }
}

TEST(SampledFunctionTest, SixteenInputsAtMost) {
  auto grid = [](int inputs) {
    std::string domain, size;
    for (int i = 0; i < inputs; ++i) {
      domain += "0 1 ";
      size += "2 ";
    }
    std::string entries = "/FunctionType 0 /Domain [" + domain + "] /Range [0 1] /Size [" + size +
                          "] /BitsPerSample 8";
    std::string data(size_t{1} << inputs, '\0');
    // The last sample is the corner where the inputs are all 1.
    data.back() = '\xFF';
    return FunctionOf(StreamText(entries, data));
  };
  auto sixteen = grid(16);
  ASSERT_NE(sixteen, nullptr);
  TkvPDFunction::TValues in{}, out{};
  in.fill(1.0);
  sixteen->Evaluate(in, out);
  EXPECT_DOUBLE_EQ(out[0], 1.0);
  // Every input halfway: only the far corner holds 1, with weight 2^-16.
  in.fill(0.5);
  sixteen->Evaluate(in, out);
  EXPECT_DOUBLE_EQ(out[0], std::ldexp(1.0, -16));
  // The table for 17 inputs is complete, so the number of inputs is what gets it refused.
  EXPECT_EQ(grid(17), nullptr);
}

TEST(SampledFunctionTest, SamplesAreNeverReadPastTheData) {
  // In the last case, two sizes of nearly 2^31 times 32 bits come to about 2^67 bits, which
  // overflows 64-bit arithmetic. A wrapped product could pass for a small table, so the limit has
  // to act before that.
  const char* const cases[] = {
      "/Domain [0 1] /BitsPerSample 8 /Size [4]",   // 3 bytes for 4 samples
      "/Domain [0 1] /BitsPerSample 16 /Size [2]",  // 3 bytes for 4
      "/Domain [0 1] /BitsPerSample 12 /Size [3]",  // 36 bits, 24 there
      "/Domain [0 1] /BitsPerSample 1 /Size [25]",  // 25 bits, 24 there
      "/Domain [0 1] /BitsPerSample 8 /Size [1000000]",
      // Tables beyond the limit are refused before the data is read.
      "/Domain [0 1] /BitsPerSample 8 /Size [2147483647]",
      "/Domain [0 1 0 1 0 1] /BitsPerSample 8 /Size [1000000 1000000 1000000]",
      "/Domain [0 1 0 1] /BitsPerSample 32 /Size [2147483647 2147483647]",
  };
  for (const char* c : cases) {
    std::string entries = std::string("/FunctionType 0 /Range [0 1] ") + c;
    EXPECT_EQ(FunctionOf(StreamText(entries, Bytes({1, 2, 3}))), nullptr) << c;
  }
  // Bits per sample, sizes and the range must make sense.
  const char* const invalid[] = {
      "/Domain [0 1] /Range [0 1] /BitsPerSample 0 /Size [3]",
      "/Domain [0 1] /Range [0 1] /BitsPerSample 33 /Size [3]",
      "/Domain [0 1] /Range [0 1] /BitsPerSample 8.0 /Size [3]",
      "/Domain [0 1] /Range [0 1] /BitsPerSample 8 /Size [0]",
      "/Domain [0 1] /Range [0 1] /BitsPerSample 8 /Size [-3]",
      "/Domain [0 1] /Range [0 1] /BitsPerSample 8 /Size [3.0]",
      "/Domain [0 1 0 1] /Range [0 1] /BitsPerSample 8 /Size [3]",
      "/Domain [0 1] /Range [0 1] /BitsPerSample 8",
      "/Domain [0 1] /BitsPerSample 8 /Size [3]",
      "/Domain [0 1] /Range [] /BitsPerSample 8 /Size [3]",
      "/Domain [0 1] /Range [0 1] /BitsPerSample 8 /Size [3] /Encode [0]",
      "/Domain [0 1] /Range [0 1] /BitsPerSample 8 /Size [3] /Decode [0 /x]",
  };
  // Three bytes are just what three 8-bit samples need, so where the entries ask for those, the
  // data is not the reason for refusal. Unlike an exponential function, a sampled one must have a
  // non-empty /Range, and each input needs its own size.
  for (const char* c : invalid) {
    EXPECT_EQ(FunctionOf(StreamText(std::string("/FunctionType 0 ") + c, Bytes({1, 2, 3}))),
              nullptr)
        << c;
  }
}

TEST(SampledFunctionTest, ExtraDataIsIgnored) {
  auto function =
      FunctionOf(StreamText("/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2] /BitsPerSample 8",
                            Bytes({0, 255, 7, 7, 7})));
  ASSERT_NE(function, nullptr);
  // The cast is unchecked and relies on /FunctionType 0 having produced a sampled function.
  auto& sampled = static_cast<TkvPDSampledFunction&>(*function);
  // Samples() holds values already scaled to 0 ... 1: 255 is stored as 1.0, and the three 7s are
  // left out.
  ASSERT_EQ(sampled.Samples().size(), 2u);
  EXPECT_DOUBLE_EQ(sampled.Samples()[1], 1.0);
}

TEST(FunctionCopyTest, CopiesEvaluateLikeTheirOriginals) {
  // The five kinds of function have one text apiece; the copy of a stitching function has to bring
  // its sub-functions along.
  const std::string texts[] = {
      "/Identity",
      "<< /FunctionType 2 /Domain [0 1] /C0 [0.1 0.9] /C1 [0.7 0.3] /N 2 >>",
      "<< /FunctionType 3 /Domain [0 1] /Bounds [0.4] /Encode [0 1 1 0] /Functions [" +
          std::string(kLinear) + " " + kLinear + "] >>",
      StreamText("/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [3] /BitsPerSample 8",
                 Bytes({10, 200, 30})),
      StreamText("/FunctionType 4 /Domain [0 1] /Range [0 1]", "{ dup mul }"),
  };
  for (const std::string& text : texts) {
    auto function = FunctionOf(text);
    ASSERT_NE(function, nullptr) << text;
    auto copy = function->Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFunctionKind(), function->GetFunctionKind());
    EXPECT_TRUE(copy->IsValid());
    // The order matters: the expected values are taken first, then the original is destroyed, and
    // only then is the copy evaluated. A copy that still pointed into the original would be using
    // freed memory by then.
    std::vector<double> expected = Evaluate(*function, {0.3}, function->OutputCount());
    function.reset();
    EXPECT_EQ(Evaluate(*copy, {0.3}, copy->OutputCount()), expected) << text;
  }
}
