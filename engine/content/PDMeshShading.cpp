#include "content/PDMeshShading.h"

#include <vector>

#include "content/PDMeshReader.h"
#include "objects/PDDictionary.h"
#include "objects/PDStream.h"

namespace {

// The boundary points of a patch in the order the data gives them, going round from p00
// (indices 4 * i + j).
constexpr std::array<int, 12> kBoundary = {0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4};
// The inner points of a tensor-product patch in data order: p11, p12, p22, p21.
constexpr std::array<int, 4> kInner = {5, 6, 10, 9};

bool OneOf(int value, std::initializer_list<int> allowed) {
  for (int a : allowed) {
    if (value == a) return true;
  }
  return false;
}

// The inner control points that make a tensor-product patch draw the Coons patch its
// boundary defines.
void CoonsInnerPoints(TkvPDMeshPatch& patch) {
  auto& p = patch.Points;
  for (int k = 0; k < 2; ++k) {
    auto at = [&](int i, int j) { return p[static_cast<size_t>(4 * i + j)][k]; };
    p[5][k] = (-4 * at(0, 0) + 6 * (at(0, 1) + at(1, 0)) - 2 * (at(0, 3) + at(3, 0)) +
               3 * (at(3, 1) + at(1, 3)) - at(3, 3)) /
              9;
    p[6][k] = (-4 * at(0, 3) + 6 * (at(0, 2) + at(1, 3)) - 2 * (at(0, 0) + at(3, 3)) +
               3 * (at(3, 2) + at(1, 0)) - at(3, 0)) /
              9;
    p[9][k] = (-4 * at(3, 0) + 6 * (at(3, 1) + at(2, 0)) - 2 * (at(3, 3) + at(0, 0)) +
               3 * (at(0, 1) + at(2, 3)) - at(0, 3)) /
              9;
    p[10][k] = (-4 * at(3, 3) + 6 * (at(3, 2) + at(2, 3)) - 2 * (at(3, 0) + at(0, 3)) +
                3 * (at(0, 2) + at(2, 0)) - at(0, 0)) /
               9;
  }
}

}  // namespace

std::unique_ptr<TkvPDMeshShading> TkvPDMeshShading::Read(
    TkvPDStream& stream, TkvPDShadingType type, std::shared_ptr<const TkvPDColorSpace> space) {
  std::unique_ptr<TkvPDMeshShading> shading(new TkvPDMeshShading(type, std::move(space)));
  shading->FStream = &stream;
  if (!shading->ReadCommon(*stream.Dict(), 1) || !shading->ReadLayout(*stream.Dict())) {
    return nullptr;
  }
  return shading;
}

bool TkvPDMeshShading::ReadLayout(const TkvPDDictionary& dict) {
  FBitsPerCoordinate = dict.LookupInt("BitsPerCoordinate", 0);
  FBitsPerComponent = dict.LookupInt("BitsPerComponent", 0);
  if (!OneOf(FBitsPerCoordinate, {1, 2, 4, 8, 12, 16, 24, 32})) return false;
  if (!OneOf(FBitsPerComponent, {1, 2, 4, 8, 12, 16})) return false;
  if (Type() == TkvPDShadingType::stLatticeTriangles) {
    FVerticesPerRow = dict.LookupInt("VerticesPerRow", 0);
    if (FVerticesPerRow < 2) return false;
  } else {
    FBitsPerFlag = dict.LookupInt("BitsPerFlag", 0);
    if (!OneOf(FBitsPerFlag, {2, 4, 8})) return false;
  }
  int pairs = 2 + ValueCount();
  double decode[2 * (2 + kMaxValues)];
  if (!ReadNumbers(dict, "Decode", 2 * pairs, decode)) return false;
  for (int i = 0; i < pairs; ++i) {
    FDecode[static_cast<size_t>(i)] = {decode[2 * i], decode[2 * i + 1]};
  }
  return true;
}

std::string TkvPDMeshShading::Data() const {
  try {
    return FStream->ReadAll(kMaxDataBytes);
  } catch (const std::exception&) {
    return {};  // undecodable data: no mesh
  }
}

bool TkvPDMeshShading::ReadPoint(TkvPDMeshReader& reader, std::array<double, 2>& point) const {
  return reader.ReadDecoded(FBitsPerCoordinate, FDecode[0][0], FDecode[0][1], point[0]) &&
         reader.ReadDecoded(FBitsPerCoordinate, FDecode[1][0], FDecode[1][1], point[1]);
}

bool TkvPDMeshShading::ReadColor(TkvPDMeshReader& reader, TkvPDShading::TValues& values) const {
  int count = ValueCount();
  for (int i = 0; i < count; ++i) {
    const auto& range = FDecode[static_cast<size_t>(2 + i)];
    if (!reader.ReadDecoded(FBitsPerComponent, range[0], range[1],
                            values[static_cast<size_t>(i)])) {
      return false;
    }
  }
  return true;
}

bool TkvPDMeshShading::ReadVertex(TkvPDMeshReader& reader, TkvPDMeshVertex& vertex) const {
  std::array<double, 2> point{};
  if (!ReadPoint(reader, point) || !ReadColor(reader, vertex.Values)) return false;
  vertex.X = point[0];
  vertex.Y = point[1];
  return true;
}

void TkvPDMeshShading::ForEachTriangle(const TTriangleVisitor& visit) const {
  if (HasPatches()) return;
  TkvPDMeshReader reader(Data());
  if (Type() == TkvPDShadingType::stFreeTriangles) {
    FreeTriangles(reader, visit);
  } else {
    LatticeTriangles(reader, visit);
  }
}

// A flag of 0 starts a triangle of three new vertices; 1 and 2 make one more triangle
// from a new vertex and an edge of the last one.
void TkvPDMeshShading::FreeTriangles(TkvPDMeshReader& reader, const TTriangleVisitor& visit) const {
  TkvPDMeshVertex a, b, c;
  bool haveTriangle = false;
  for (int count = 0; count < kMaxTriangles;) {
    uint32_t flag = 0;
    TkvPDMeshVertex v;
    if (!reader.Read(FBitsPerFlag, flag) || !ReadVertex(reader, v)) return;
    flag &= 3;
    if (flag == 0 || !haveTriangle) {
      TkvPDMeshVertex second, third;
      uint32_t ignored = 0;
      if (!reader.Read(FBitsPerFlag, ignored) || !ReadVertex(reader, second)) return;
      if (!reader.Read(FBitsPerFlag, ignored) || !ReadVertex(reader, third)) return;
      a = v;
      b = second;
      c = third;
      haveTriangle = true;
    } else if (flag == 1) {
      a = b;
      b = c;
      c = v;
    } else {
      b = c;
      c = v;
    }
    visit(a, b, c);
    ++count;
  }
}

// Rows of VerticesPerRow vertices; each cell between two rows makes two triangles.
void TkvPDMeshShading::LatticeTriangles(TkvPDMeshReader& reader,
                                        const TTriangleVisitor& visit) const {
  auto width = static_cast<size_t>(FVerticesPerRow);
  if (width > static_cast<size_t>(kMaxTriangles)) return;
  std::vector<TkvPDMeshVertex> above(width), row(width);
  int count = 0;
  for (bool first = true; count < kMaxTriangles; first = false) {
    for (size_t i = 0; i < width; ++i) {
      if (!ReadVertex(reader, row[i])) return;
    }
    if (!first) {
      for (size_t i = 0; i + 1 < width && count < kMaxTriangles; ++i, count += 2) {
        visit(above[i], above[i + 1], row[i]);
        visit(above[i + 1], row[i + 1], row[i]);
      }
    }
    std::swap(above, row);
  }
}

void TkvPDMeshShading::ForEachPatch(const TPatchVisitor& visit) const {
  if (!HasPatches()) return;
  TkvPDMeshReader reader(Data());
  TkvPDMeshPatch previous, patch;
  bool havePrevious = false;
  for (int count = 0; count < kMaxPatches; ++count) {
    if (!ReadPatch(reader, havePrevious ? &previous : nullptr, patch)) return;
    visit(patch);
    previous = patch;
    havePrevious = true;
  }
}

// A flag of 0 gives every point and colour; 1, 2 and 3 take the first edge and its two
// colours from an edge of the previous patch, going on round it.
bool TkvPDMeshShading::ReadPatch(TkvPDMeshReader& reader, const TkvPDMeshPatch* previous,
                                 TkvPDMeshPatch& patch) const {
  uint32_t flag = 0;
  if (!reader.Read(FBitsPerFlag, flag)) return false;
  flag &= 3;
  if (flag != 0 && !previous) return false;
  size_t firstPoint = 0, firstColor = 0;
  if (flag != 0) {
    for (size_t k = 0; k < 4; ++k) {
      patch.Points[static_cast<size_t>(kBoundary[k])] =
          previous->Points[static_cast<size_t>(kBoundary[(3 * flag + k) % 12])];
    }
    patch.Colors[0] = previous->Colors[flag];
    patch.Colors[1] = previous->Colors[(flag + 1) % 4];
    firstPoint = 4;
    firstColor = 2;
  }
  for (size_t k = firstPoint; k < kBoundary.size(); ++k) {
    if (!ReadPoint(reader, patch.Points[static_cast<size_t>(kBoundary[k])])) return false;
  }
  if (Type() == TkvPDShadingType::stTensorPatches) {
    for (int index : kInner) {
      if (!ReadPoint(reader, patch.Points[static_cast<size_t>(index)])) return false;
    }
  } else {
    CoonsInnerPoints(patch);
  }
  for (size_t k = firstColor; k < 4; ++k) {
    if (!ReadColor(reader, patch.Colors[k])) return false;
  }
  return true;
}
