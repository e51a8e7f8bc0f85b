#pragma once

#include <array>
#include <functional>
#include <memory>

#include "content/PDShading.h"

class TkvPDMeshReader;
class TkvPDStream;

// One point of a mesh: its place in shading space and the values it carries (one
// parameter t with a function, else the colour components).
struct TkvPDMeshVertex {
  double X = 0, Y = 0;
  TkvPDShading::TValues Values{};
};

// One tensor-product patch: Points[4 * i + j] is the control point p(i, j) of the surface
// S(u, v) = Σ p(i, j) · B_i(u) · B_j(v); Colors are the values at the corners p00, p03,
// p33 and p30, in that order.
struct TkvPDMeshPatch {
  std::array<std::array<double, 2>, 16> Points{};
  std::array<TkvPDShading::TValues, 4> Colors{};
};

// Types 4 to 7: triangles with a colour at each corner (free-form with edge flags, or a
// lattice of rows), and Coons or tensor-product patches, packed into the stream's data.
class TkvPDMeshShading : public TkvPDShading {
 public:
  // The data read is bounded: a mesh yields at most this many triangles or patches.
  static constexpr int kMaxTriangles = 1 << 20;
  static constexpr int kMaxPatches = 1 << 18;
  static constexpr size_t kMaxDataBytes = size_t{64} << 20;

  using TTriangleVisitor =
      std::function<void(const TkvPDMeshVertex&, const TkvPDMeshVertex&, const TkvPDMeshVertex&)>;
  using TPatchVisitor = std::function<void(const TkvPDMeshPatch&)>;

  // nullptr when the dictionary lacks what decoding needs.
  static std::unique_ptr<TkvPDMeshShading> Read(TkvPDStream& stream, TkvPDShadingType type,
                                                std::shared_ptr<const TkvPDColorSpace> space);

  bool HasPatches() const { return Type() >= TkvPDShadingType::stCoonsPatches; }
  // The range of the parameter t that vertices carry when there is a function.
  std::array<double, 2> ParameterRange() const { return FDecode[2]; }
  // Decodes the data and hands over each triangle (types 4 and 5); damaged data ends early.
  void ForEachTriangle(const TTriangleVisitor& visit) const;
  // The same for each patch (types 6 and 7), Coons patches given in tensor form.
  void ForEachPatch(const TPatchVisitor& visit) const;

 private:
  TkvPDMeshShading(TkvPDShadingType type, std::shared_ptr<const TkvPDColorSpace> space)
      : TkvPDShading(type, std::move(space)) {}

  bool ReadLayout(const TkvPDDictionary& dict);
  std::string Data() const;
  bool ReadVertex(TkvPDMeshReader& reader, TkvPDMeshVertex& vertex) const;
  bool ReadPoint(TkvPDMeshReader& reader, std::array<double, 2>& point) const;
  bool ReadColor(TkvPDMeshReader& reader, TkvPDShading::TValues& values) const;
  void FreeTriangles(TkvPDMeshReader& reader, const TTriangleVisitor& visit) const;
  void LatticeTriangles(TkvPDMeshReader& reader, const TTriangleVisitor& visit) const;
  bool ReadPatch(TkvPDMeshReader& reader, const TkvPDMeshPatch* previous,
                 TkvPDMeshPatch& patch) const;

  TkvPDStream* FStream = nullptr;
  int FBitsPerCoordinate = 0;
  int FBitsPerComponent = 0;
  int FBitsPerFlag = 0;
  int FVerticesPerRow = 0;
  // x, y, then one pair per value a vertex carries.
  std::array<std::array<double, 2>, 2 + kMaxValues> FDecode{};
};
