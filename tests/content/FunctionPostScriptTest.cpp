// PostScript calculator functions (type 4): compiling, every operator, errors and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "content/PDFunction.h"
#include "content/PDFunctionCalculator.h"
#include "content/PDPostScriptFunction.h"
#include "document/PDParser.h"

namespace {

// A type 4 function over program with the given domain and range, or nullptr.
std::unique_ptr<TkvPDFunction> Program(const std::string& program,
                                       const std::string& domain = "[0 1]",
                                       const std::string& range = "[-1000 1000]") {
  std::string text = "<< /FunctionType 4 /Domain " + domain + " /Range " + range + " /Length " +
                     std::to_string(program.size()) + " >>\nstream\n" + program + "\nendstream";
  TestSupport::MemoryFile file(text);
  TkvPDParser parser(nullptr, true, std::make_unique<TkvPDLexer>(file.Stream().Detach(), true));
  std::unique_ptr<TkvPDBaseObject> object = parser.GetObj();
  // The parsed object dies on return, so the function must itself keep whatever Evaluate needs.
  return CreateFunction(object.get());
}

std::vector<double> Outputs(const TkvPDFunction& function, std::vector<double> inputs) {
  TkvPDFunction::TValues in{}, out{};
  for (size_t i = 0; i < inputs.size(); ++i) in[i] = inputs[i];
  function.Evaluate(in, out);
  return std::vector<double>(out.begin(), out.begin() + function.OutputCount());
}

// The lengths of Inputs and Expected also set the number of domain and range pairs, so an extra
// expected value demands an extra output from the program.
struct Case {
  const char* Program;
  std::vector<double> Inputs;
  std::vector<double> Expected;
};

// Runs every case with as many inputs and outputs as the case has.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Two inputs give "[-1000 1000 -1000 1000 ]", none gives "[]". Inputs must lie within 1000 of
    // zero and results within 2000000000, or clipping would change them before the comparison.
    std::string domain = "[", range = "[";
    for (size_t i = 0; i < c.Inputs.size(); ++i) domain += "-1000 1000 ";
    for (size_t i = 0; i < c.Expected.size(); ++i) range += "-2000000000 2000000000 ";
    auto function = Program(c.Program, domain + "]", range + "]");
    // A failed ASSERT returns from RunCases, not from the calling test: the remaining cases of
    // this list are skipped and the caller goes on.
    ASSERT_NE(function, nullptr) << c.Program;
    EXPECT_EQ(function->GetFunctionKind(), TkvPDFunctionKind::fkPostScript);
    std::vector<double> out = Outputs(*function, c.Inputs);
    ASSERT_EQ(out.size(), c.Expected.size()) << c.Program;
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_NEAR(out[i], c.Expected[i], 1e-9) << c.Program << " output " << i;
    }
  }
}

}  // namespace

TEST(PostScriptFunctionTest, Arithmetic) {
  // Signs matter in several cases: idiv cuts toward zero (-7 by 2 gives -3), mod takes the sign of
  // the dividend, and round sends ties upward (-2.5 gives -2). atan answers in degrees without
  // negative angles, so -1 0 gives 270. Results of 2147483648 are divided down because RunCases
  // would clip them at 2000000000.
  RunCases({
      {"{ 1 exch sub }", {0.25}, {0.75}},
      {"{ 2 mul 1 add }", {0.25}, {1.5}},
      {"{ 5 2 div }", {}, {2.5}},
      {"{ 7 2 idiv }", {}, {3}},
      {"{ -7 2 idiv }", {}, {-3}},
      {"{ 7 3 mod }", {}, {1}},
      {"{ -7 3 mod }", {}, {-1}},
      {"{ -2147483648 -1 mod }", {}, {0}},
      // Integer results beyond 32 bits become reals.
      {"{ -2147483648 -1 idiv 4 div }", {}, {536870912.0}},
      {"{ 2147483647 1 add 2 div }", {}, {1073741824.0}},
      {"{ 2147483647 1 add 2 idiv }", {}, {0}},
      {"{ -2.5 abs 3 neg }", {}, {2.5, -3}},
      {"{ -2147483648 neg 2 div }", {}, {1073741824.0}},
      {"{ 2.5 round -2.5 round 2 round }", {}, {3, -2, 2}},
      {"{ 2.7 truncate -2.7 truncate }", {}, {2, -2}},
      {"{ -2.7 floor 2.1 ceiling }", {}, {-3, 3}},
      {"{ 9 sqrt 2 10 exp 100 log 1 ln }", {}, {3, 1024, 2, 0}},
      {"{ 90 sin 0 cos 180 cos }", {}, {1, 1, -1}},
      {"{ 1 1 atan -1 0 atan 0 -1 atan }", {}, {45, 270, 180}},
      {"{ 3.7 cvi -3.7 cvi 3 cvr 2 div }", {}, {3, -3, 1.5}},
      {"{ .5 -.25 1.5e1 +2 }", {}, {0.5, -0.25, 15, 2}},
      {"{ 99999999999 1000 div }", {}, {99999999.999}},
  });
}

// The type of a number shows through an operator that insists on integers: 6 3 add gives 9 and
// idiv then 4, whereas a real 9.0 would fail and give 0.
TEST(PostScriptFunctionTest, IntegersStayIntegers) {
  // idiv and bitshift accept only integers: results of integer arithmetic are integers,
  // results of div and of inputs are reals.
  RunCases({
      {"{ 6 3 add 2 idiv }", {}, {4}},
      {"{ 6 3 mul 4 idiv 3 2 sub 3 idiv }", {}, {4, 0}},
      {"{ 2.5 round cvi 2 idiv }", {}, {1}},
      {"{ 7 cvr cvi 2 idiv }", {}, {3}},
  });
  // A real where an integer is needed is an error: every output falls back to 0.
  RunCases({
      {"{ 6 3 div 2 idiv 5 }", {}, {0, 0}},
      {"{ 2 idiv }", {4}, {0}},
      {"{ 1 2.0 bitshift }", {}, {0}},
  });
}

TEST(PostScriptFunctionTest, StackOperators) {
  // A roll count is taken modulo the group size: 5 on three values equals 2, and moving two values
  // from the top to the bottom gives 2 3 1, the same as -1. index counts from 0 at the top.
  RunCases({
      {"{ 1 2 3 3 1 roll }", {}, {3, 1, 2}},
      {"{ 1 2 3 3 -1 roll }", {}, {2, 3, 1}},
      {"{ 1 2 3 3 5 roll }", {}, {2, 3, 1}},
      {"{ 1 2 3 2 0 roll }", {}, {1, 2, 3}},
      {"{ 1 2 3 0 1 roll }", {}, {1, 2, 3}},
      {"{ 1 2 exch }", {}, {2, 1}},
      {"{ 1 2 2 copy }", {}, {1, 2, 1, 2}},
      {"{ 1 2 0 copy }", {}, {1, 2}},
      {"{ 1 2 3 2 index }", {}, {1, 2, 3, 1}},
      {"{ 1 2 3 0 index }", {}, {1, 2, 3, 3}},
      {"{ dup }", {0.5}, {0.5, 0.5}},
      {"{ 1 2 pop }", {}, {1}},
      // Inputs sit on the stack, the first deepest; outputs are the top values.
      {"{ exch }", {0.25, 0.75}, {0.75, 0.25}},
      {"{ 9 9 }", {0.5}, {9, 9}},
      {"{ 7 8 9 }", {}, {8, 9}},
  });
}

TEST(PostScriptFunctionTest, BooleansBitsAndComparisons) {
  // Outputs must be numbers, so booleans are made visible through ifelse, where 2 stands for false
  // and an error would give 0. Thus true 1 eq is false and not a type error. Right shifts keep the
  // sign (-16 by 2 gives -4); a count of 40 leaves 0, or -1 for a negative number shifted right.
  RunCases({
      {"{ 12 10 and 12 10 or 12 10 xor }", {}, {8, 14, 6}},
      {"{ 5 not 1 4 bitshift 16 -2 bitshift -16 -2 bitshift }", {}, {-6, 16, 4, -4}},
      {"{ 1 40 bitshift -1 -40 bitshift 1 -40 bitshift }", {}, {0, -1, 0}},
      {"{ true false and { 1 } { 2 } ifelse }", {}, {2}},
      {"{ true false or { 1 } { 2 } ifelse }", {}, {1}},
      {"{ true true xor { 1 } { 2 } ifelse }", {}, {2}},
      {"{ false not { 1 } { 2 } ifelse }", {}, {1}},
      {"{ 1 1.0 eq { 1 } { 2 } ifelse }", {}, {1}},
      {"{ true 1 eq { 1 } { 2 } ifelse }", {}, {2}},
      {"{ true true eq { 1 } { 2 } ifelse }", {}, {1}},
      {"{ 1 2 ne { 1 } { 2 } ifelse }", {}, {1}},
      {"{ 2 2 ge { 1 } { 2 } ifelse 2 3 ge { 1 } { 2 } ifelse }", {}, {1, 2}},
      {"{ 3 2 gt { 1 } { 2 } ifelse 2 2 gt { 1 } { 2 } ifelse }", {}, {1, 2}},
      {"{ 2 2 le { 1 } { 2 } ifelse 3 2 le { 1 } { 2 } ifelse }", {}, {1, 2}},
      {"{ 1 2 lt { 1 } { 2 } ifelse 2 2 lt { 1 } { 2 } ifelse }", {}, {1, 2}},
  });
}

TEST(PostScriptFunctionTest, Conditionals) {
  const char* const threshold = "{ 0.5 gt { 1 } { 0 } ifelse }";
  // lt consumes its operands, so dup keeps the input for the result: 0.25 is popped and replaced
  // by 0, 0.75 stays.
  const char* const clip = "{ dup 0.5 lt { pop 0 } if }";
  const char* const nested =
      "{ dup 0.5 lt { dup 0.25 lt { pop 1 } { pop 2 } ifelse } { pop 3 } ifelse }";
  // Empty procedures are legal, and braces inside a % comment do not count; a comment ends at a
  // line feed or a carriage return.
  RunCases({
      {threshold, {0.75}, {1}},
      {threshold, {0.25}, {0}},
      {clip, {0.25}, {0}},
      {clip, {0.75}, {0.75}},
      {nested, {0.1}, {1}},
      {nested, {0.3}, {2}},
      {nested, {0.9}, {3}},
      {"{ true { } if 5 }", {}, {5}},
      {"{ false { 1 } { } ifelse 6 }", {}, {6}},
      {"{ % a comment { with braces }\n 1 add % and another\r }", {0.5}, {1.5}},
  });
}

TEST(PostScriptFunctionTest, RunTimeErrorsGiveZeroWithinTheRange) {
  // These programs compile, as RunCases insists on a function; they fail while running. The
  // outputs then all become 0, even where a usable number was already on the stack, as in { 1 true
  // }. The causes are missing operands, wrong types, undefined results and overflow, such as 10
  // 400 exp.
  RunCases({
      {"{ 1 0 div }", {}, {0}},         {"{ 1 0 idiv }", {}, {0}},
      {"{ 1 0 mod }", {}, {0}},         {"{ pop pop }", {0.5}, {0}},
      {"{ exch }", {0.5}, {0}},         {"{ true 1 add }", {}, {0}},
      {"{ -1 sqrt }", {}, {0}},         {"{ 0 ln }", {}, {0}},
      {"{ -1 log }", {}, {0}},          {"{ 0 0 atan }", {}, {0}},
      {"{ -8 0.5 exp }", {}, {0}},      {"{ 10 400 exp }", {}, {0}},
      {"{ 1e300 1e300 mul }", {}, {0}}, {"{ 1e100 cvi }", {}, {0}},
      {"{ 1 { 2 } if }", {}, {0}},      {"{ 1 2 3 4 copy }", {}, {0}},
      {"{ 1 -1 copy }", {}, {0}},       {"{ 1 2 2 index }", {}, {0}},
      {"{ 1 2 3 4 1 roll }", {}, {0}},  {"{ 1 2 1.5 1 roll }", {}, {0}},
      {"{ 1 true }", {}, {0, 0}},       {"{ 1 }", {}, {0, 0}},
  });
  // The fallback 0 is limited to the range.
  auto function = Program("{ 1 0 div }", "[0 1]", "[0.25 1]");
  ASSERT_NE(function, nullptr);
  EXPECT_DOUBLE_EQ(Outputs(*function, {0.5})[0], 0.25);
}

TEST(PostScriptFunctionTest, TheOperandStackHoldsAHundredValues) {
  std::string fill = "{ ";
  // The input takes one of the hundred places, so 99 pushes fill the stack exactly and one more
  // makes the program fail, giving 0 instead of 1.
  for (int i = 0; i < 99; ++i) fill += "1 ";
  auto full = Program(fill + "}");  // the input and 99 values
  ASSERT_NE(full, nullptr);
  EXPECT_DOUBLE_EQ(Outputs(*full, {0.5})[0], 1.0);
  auto over = Program(fill + "1 }");
  ASSERT_NE(over, nullptr);
  EXPECT_DOUBLE_EQ(Outputs(*over, {0.5})[0], 0.0);
  // The limit must hold for copy as well as for single pushes: the input and ten numbers make 11,
  // eight copies bring 91, and the ninth would reach 101.
  auto copied = Program(
      "{ 1 2 3 4 5 6 7 8 9 10 10 copy 10 copy 10 copy 10 copy 10 copy 10 copy "
      "10 copy 10 copy 10 copy 10 copy }");
  ASSERT_NE(copied, nullptr);
  EXPECT_DOUBLE_EQ(Outputs(*copied, {0.5})[0], 0.0);
}

TEST(PostScriptFunctionTest, InputsAndOutputsFollowDomainAndRange) {
  auto function = Program("{ 10 mul }", "[0 1]", "[0 5]");
  ASSERT_NE(function, nullptr);
  EXPECT_DOUBLE_EQ(Outputs(*function, {0.25})[0], 2.5);
  EXPECT_DOUBLE_EQ(Outputs(*function, {0.75})[0], 5.0);
  EXPECT_DOUBLE_EQ(Outputs(*function, {-3})[0], 0.0);
  // NaN compares false with everything, so a plain clamp could let it through; the result must
  // still be the number 0.
  EXPECT_DOUBLE_EQ(Outputs(*function, {std::nan("")})[0], 0.0);
}

TEST(PostScriptFunctionTest, MalformedProgramsAreRefused) {
  // Unlike a run-time error, a malformed program yields no function at all. Operators are
  // case-sensitive, procedures must stand directly before their if or ifelse, and inf and nan are
  // refused although C's strtod would read them.
  const char* const programs[] = {
      "",
      "1 add",
      "{ 1 add",
      "{ 1 add } }",
      "{ 1 } 2",
      "{ 1 } { 2 }",
      "{ foo }",
      "{ Add }",
      "{ { 1 } }",
      "{ if }",
      "{ true { 1 } ifelse }",
      "{ true { 1 } { 2 } if }",
      "{ true { 1 } { 2 } { 3 } ifelse }",
      "{ true ifelse { 1 } { 2 } }",
      "{ (text) }",
      "{ 1 2 ] }",
      "{ /name }",
      "{ <01> }",
      "{ 16#FF }",
      "{ 1.2.3 }",
      "{ - }",
      "{ 1e }",
      "{ inf }",
      "{ nan }",
  };
  for (const char* program : programs) EXPECT_EQ(Program(program), nullptr) << program;
  // A program needs its range.
  std::string noRange =
      "<< /FunctionType 4 /Domain [0 1] /Length 9 >>\nstream\n{ 1 add }\nendstream";
  // Program() always writes a range, hence the parsing by hand. /Length 9 fits { 1 add }, so the
  // missing /Range is what makes the factory refuse.
  TestSupport::MemoryFile file(noRange);
  TkvPDParser parser(nullptr, true, std::make_unique<TkvPDLexer>(file.Stream().Detach(), true));
  EXPECT_EQ(CreateFunction(parser.GetObj().get()), nullptr);
}

TEST(PostScriptFunctionTest, WordsAreReadWholeBetweenBracesAndComments) {
  // A number may be longer than any name a CMap tokenizer keeps.
  const std::string longNumber = "{ pop 0." + std::string(200, '0') + "1 1e201 mul }";
  // The long number is 1e-201, and times 1e201 it gives 1; cut short it would read as 0. Case
  // keeps a bare pointer, so longNumber must outlive this call.
  RunCases({{longNumber.c_str(), {0}, {1}},
            {"{2 mul%a comment\r1 add}", {3}, {7}},
            {"{dup 0 gt{pop 1}{pop -1}ifelse}", {5}, {1}}});
}

TEST(PostScriptFunctionTest, DeepNestingCompilesWithoutRecursion) {
  // 10000 nested conditionals: the compiler keeps its own stack of open procedures.
  const int depth = 10000;
  std::string program = "{ ";
  for (int i = 0; i < depth; ++i) program += "true { ";
  program += "7 ";
  for (int i = 0; i < depth; ++i) program += "} if ";
  program += "}";
  auto function = Program(program);
  ASSERT_NE(function, nullptr);
  EXPECT_DOUBLE_EQ(Outputs(*function, {0.5})[0], 7.0);
  // An opening brace too many.
  EXPECT_EQ(Program(std::string(depth, '{')), nullptr);
}

TEST(PostScriptFunctionTest, ProgramSizeIsBounded) {
  std::string big = "{ ";
  while (big.size() < TkvPDPostScriptFunction::kMaxProgramBytes) big += "1 pop ";
  // The loop ends at kMaxProgramBytes or just above, so the closing brace puts the text over the
  // limit.
  EXPECT_EQ(Program(big + "}"), nullptr);

  std::string text = "{ ";
  for (size_t i = 0; i < TkvPDFunctionCalculator::kMaxInstructions; ++i) text += "1 ";
  TkvPDFunctionCalculator calculator;
  EXPECT_FALSE(calculator.Compile(text + "}"));
  // A failed Compile leaves no partial program behind that a later Run could execute.
  EXPECT_EQ(calculator.InstructionCount(), 0u);
}

TEST(PostScriptFunctionTest, CompilesToForwardJumps) {
  TkvPDFunctionCalculator calculator;
  ASSERT_TRUE(calculator.Compile("{ 0.5 gt { 1 } { 0 } ifelse }"));
  // 0.5, gt, jump-unless, 1, jump, 0.
  EXPECT_EQ(calculator.InstructionCount(), 6u);
  // The start value -1 is neither branch's result, so a Run that wrote nothing would be noticed.
  double input = 0.75, output = -1;
  ASSERT_TRUE(calculator.Run(&input, 1, &output, 1));
  EXPECT_EQ(output, 1.0);
  // output is a single double, so Run has to notice the shortage before it stores a second value.
  EXPECT_FALSE(calculator.Run(&input, 1, &output, 2)) << "one value left for two outputs";
}
