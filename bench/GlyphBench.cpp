// Glyph outlines per second for a paragraph of text drawn by character code at 50 pixels per
// em, the size the devices ask for:
// - PerRequestFace: the road of a face reopened for every glyph through a FreeType cache
//   manager that lives for one request (copy of the program, face, size, glyph, outline),
//   written here with FreeType alone as the baseline;
// - FreshProcessor: a new glyph processor for every glyph;
// - OneFaceNoMemo: one processor with its outline memo off: the face stays open, every glyph is
//   still loaded, hinted and decomposed;
// - OneFaceMemo: one processor, memo warm: a repeated glyph costs a lookup and a copy.
// Fonts: Liberation Serif (TrueType), Nimbus Roman (Type 1 and CFF); absent fonts are skipped.

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_OUTLINE_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fonts/FontProcessor.h"

namespace {

const char* const kFonts[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1",
    "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf",
};

const std::u16string kParagraph =
    u"The glyph processor turns the glyphs of a font program into outlines for the devices. "
    u"For every character drawn the device asks it for the glyph's outline at a given pixel "
    u"size, receives the outline as a list of path segments through a callback, and advances "
    u"its pen by the glyph's advance. A page of running text repeats a few dozen glyphs many "
    u"times over: 0123456789, (QUOTES), \"punctuation\"; and so on - with kerning pairs such "
    u"as AV, To, Wa and yo.";

std::vector<uint8_t> ReadProgram(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Prepare(benchmark::State& state, std::vector<uint8_t>& program) {
  const char* path = kFonts[state.range(0)];
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("font not installed");
    return false;
  }
  program = ReadProgram(path);
  state.SetLabel(std::filesystem::path(path).filename().string());
  return true;
}

void Sink(const TkvPointsList& points, bool, bool, double, double) {
  benchmark::DoNotOptimize(points.Values().data());
}

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kParagraph.size()));
}

// ---- The baseline: a face per request ----

struct TRequestFace {
  std::vector<uint8_t> Program;
};

FT_Error RequestFace(FTC_FaceID id, FT_Library library, FT_Pointer, FT_Face* face) {
  const auto* item = static_cast<TRequestFace*>(id);
  return FT_New_Memory_Face(library, item->Program.data(),
                            static_cast<FT_Long>(item->Program.size()), 0, face);
}

int OnMove(const FT_Vector* to, void* user) {
  static_cast<TkvPointsList*>(user)->MoveTo(to->x / 64.0, -to->y / 64.0);
  return 0;
}
int OnLine(const FT_Vector* to, void* user) {
  static_cast<TkvPointsList*>(user)->LineTo(to->x / 64.0, -to->y / 64.0);
  return 0;
}
int OnConic(const FT_Vector* c, const FT_Vector* to, void* user) {
  static_cast<TkvPointsList*>(user)->QuadTo(c->x / 64.0, -c->y / 64.0, to->x / 64.0, -to->y / 64.0);
  return 0;
}
int OnCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  static_cast<TkvPointsList*>(user)->CubicTo(c1->x / 64.0, -c1->y / 64.0, c2->x / 64.0,
                                             -c2->y / 64.0, to->x / 64.0, -to->y / 64.0);
  return 0;
}
const FT_Outline_Funcs kFuncs = {OnMove, OnLine, OnConic, OnCubic, 0, 0};

// One glyph the old way: a cache manager and a copy of the program for this request only.
void DrawPerRequest(FT_Library library, const std::vector<uint8_t>& program, char16_t code,
                    TkvPointsList& points) {
  TRequestFace item{program};
  FTC_Manager manager;
  if (FTC_Manager_New(library, 0, 0, 0, RequestFace, nullptr, &manager) != 0) return;
  FTC_ScalerRec scaler{&item, 50 * 64, 50 * 64, 0, 72, 72};
  FT_Size size;
  FT_Face face;
  if (FTC_Manager_LookupSize(manager, &scaler, &size) == 0 &&
      FTC_Manager_LookupFace(manager, &item, &face) == 0) {
    FT_UInt index = 0;
    for (FT_Int i = 0; i < face->num_charmaps && index == 0; ++i) {
      FT_Set_Charmap(face, face->charmaps[i]);
      index = FT_Get_Char_Index(face, code);
    }
    FT_Glyph glyph;
    if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
        FT_Get_Glyph(face->glyph, &glyph) == 0) {
      if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        points.Clear();
        FT_Outline_Decompose(&reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, &kFuncs, &points);
        Sink(points, false, false, 0, 0);
      }
      FT_Done_Glyph(glyph);
    }
  }
  FTC_Manager_Done(manager);
}

void BM_PerRequestFace(benchmark::State& state) {
  std::vector<uint8_t> program;
  if (!Prepare(state, program)) return;
  FT_Library library;
  FT_Init_FreeType(&library);
  TkvPointsList points;
  for (auto _ : state) {
    for (char16_t code : kParagraph) DrawPerRequest(library, program, code, points);
  }
  FT_Done_FreeType(library);
  Finish(state);
}

// ---- The glyph processor ----

void DrawParagraph(TkvFontProcessor& processor) {
  double penX = 0;
  double penY = 0;
  for (char16_t code : kParagraph) {
    processor.DrawGlyph(std::u16string_view(&code, 1), 50, TkvFontProcessor::kModeCharCode, Sink,
                        false, penY, penX);
  }
}

void BM_FreshProcessor(benchmark::State& state) {
  std::vector<uint8_t> program;
  if (!Prepare(state, program)) return;
  for (auto _ : state) {
    for (char16_t code : kParagraph) {
      int error = 0;
      auto processor = TkvFontProcessor::CreateFromProgram(program, error, 50);
      double penX = 0;
      double penY = 0;
      processor->DrawGlyph(std::u16string_view(&code, 1), 50, TkvFontProcessor::kModeCharCode, Sink,
                           false, penY, penX);
    }
  }
  Finish(state);
}

void BM_OneFaceNoMemo(benchmark::State& state) {
  std::vector<uint8_t> program;
  if (!Prepare(state, program)) return;
  int error = 0;
  auto processor = TkvFontProcessor::CreateFromProgram(program, error, 50);
  processor->SetCacheSize(0);
  for (auto _ : state) DrawParagraph(*processor);
  Finish(state);
}

void BM_OneFaceMemo(benchmark::State& state) {
  std::vector<uint8_t> program;
  if (!Prepare(state, program)) return;
  int error = 0;
  auto processor = TkvFontProcessor::CreateFromProgram(program, error, 50);
  DrawParagraph(*processor);
  for (auto _ : state) DrawParagraph(*processor);
  Finish(state);
}

BENCHMARK(BM_PerRequestFace)->DenseRange(0, 2);
BENCHMARK(BM_FreshProcessor)->DenseRange(0, 2);
BENCHMARK(BM_OneFaceNoMemo)->DenseRange(0, 2);
BENCHMARK(BM_OneFaceMemo)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
