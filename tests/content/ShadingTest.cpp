// Shading dictionaries: what the factory accepts, the colours they give, and the meshes
// decoded from packed data, within their bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ParsedObject.h"
#include "content/PDGradientShading.h"
#include "content/PDMeshShading.h"
#include "content/PDShading.h"

namespace {

std::string StreamText(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// Packs (value, bits) fields most significant bit first; the last byte is padded.
std::string Pack(const std::vector<std::pair<uint32_t, int>>& fields) {
  std::string out;
  uint64_t acc = 0;
  int bits = 0;
  for (auto [value, width] : fields) {
    acc = (acc << width) | value;
    bits += width;
    while (bits >= 8) {
      out += static_cast<char>((acc >> (bits - 8)) & 0xFF);
      bits -= 8;
    }
  }
  if (bits > 0) out += static_cast<char>((acc << (8 - bits)) & 0xFF);
  return out;
}

const char* kRedToBlue = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";

struct Parsed {
  explicit Parsed(const std::string& text)
      : Object(text), Shading(TkvPDShading::Create(Object.Get(), nullptr)) {}
  ParsedObject Object;
  std::unique_ptr<TkvPDShading> Shading;
};

TkvPDShading::TRGB ColorAt(const TkvPDShading& shading, std::initializer_list<double> values) {
  TkvPDShading::TValues in{};
  size_t i = 0;
  for (double v : values) in[i++] = v;
  return shading.ColorOf(in);
}

TEST(ShadingTest, FactoryReadsEachKindAndRefusesBrokenOnes) {
  const std::string mesh =
      "/BitsPerCoordinate 8 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
      "/Decode [0 255 0 255 0 1 0 1 0 1]";
  struct Case {
    const char* Name;
    std::string Text;
    bool Valid;
  };
  const Case cases[] = {
      {"axial",
       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function " +
           std::string(kRedToBlue) + " >>",
       true},
      {"radial",
       "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [0 0 0 0 0 1] /Function " +
           std::string(kRedToBlue) + " >>",
       true},
      {"axial without function", "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] >>",
       false},
      {"axial with three coordinates",
       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1] /Function " +
           std::string(kRedToBlue) + " >>",
       false},
      {"pattern colour space",
       "<< /ShadingType 2 /ColorSpace /Pattern /Coords [0 0 1 0] /Function " +
           std::string(kRedToBlue) + " >>",
       false},
      {"unknown colour space",
       "<< /ShadingType 2 /ColorSpace /Nope /Coords [0 0 1 0] /Function " +
           std::string(kRedToBlue) + " >>",
       false},
      {"unknown type", "<< /ShadingType 9 /ColorSpace /DeviceRGB >>", false},
      {"function with two inputs for an axial shading",
       "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function << "
       "/FunctionType 2 /Domain [0 1 0 1] /C0 [0] /C1 [1] /N 1 >> >>",
       false},
      {"free triangles", StreamText("/ShadingType 4 /BitsPerFlag 8 " + mesh, ""), true},
      {"free triangles in a dictionary", "<< /ShadingType 4 /BitsPerFlag 8 " + mesh + " >>", false},
      {"flag of 3 bits", StreamText("/ShadingType 4 /BitsPerFlag 3 " + mesh, ""), false},
      {"coordinates of 7 bits",
       StreamText("/ShadingType 6 /BitsPerFlag 8 /BitsPerCoordinate 7 /BitsPerComponent 8 "
                  "/ColorSpace /DeviceRGB /Decode [0 1 0 1 0 1 0 1 0 1]",
                  ""),
       false},
      {"short decode array",
       StreamText("/ShadingType 7 /BitsPerFlag 8 /BitsPerCoordinate 8 /BitsPerComponent 8 "
                  "/ColorSpace /DeviceRGB /Decode [0 1 0 1 0 1]",
                  ""),
       false},
      {"lattice of one column", StreamText("/ShadingType 5 /VerticesPerRow 1 " + mesh, ""), false},
  };
  for (const Case& c : cases) {
    Parsed parsed(c.Text);
    EXPECT_EQ(parsed.Shading != nullptr, c.Valid) << c.Name;
  }
}

TEST(ShadingTest, ColoursComeThroughFunctionsAndTheColourSpace) {
  Parsed axial("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function " +
               std::string(kRedToBlue) + " /Background [0 1 0] /BBox [10 20 0 5] >>");
  ASSERT_NE(axial.Shading, nullptr);
  EXPECT_EQ(ColorAt(*axial.Shading, {0.5}), (TkvPDShading::TRGB{32768, 0, 32768}));
  ASSERT_TRUE(axial.Shading->Background());
  EXPECT_EQ(*axial.Shading->Background(), (TkvPDShading::TRGB{0, 65536, 0}));
  ASSERT_TRUE(axial.Shading->BBox());
  EXPECT_EQ(*axial.Shading->BBox(), (std::array<double, 4>{0, 5, 10, 20}));

  // One function per component.
  Parsed perComponent(
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function ["
      "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> "
      "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> "
      "<< /FunctionType 2 /Domain [0 1] /C0 [0.5] /C1 [0.5] /N 1 >>] >>");
  ASSERT_NE(perComponent.Shading, nullptr);
  EXPECT_EQ(ColorAt(*perComponent.Shading, {0.25}), (TkvPDShading::TRGB{16384, 49152, 32768}));

  // Without a function the values are the components themselves.
  Parsed mesh(
      StreamText("/ShadingType 4 /BitsPerFlag 8 /BitsPerCoordinate 8 "
                 "/BitsPerComponent 8 /ColorSpace /DeviceGray /Decode [0 1 0 1 0 1]",
                 ""));
  ASSERT_NE(mesh.Shading, nullptr);
  EXPECT_EQ(mesh.Shading->ValueCount(), 1);
  EXPECT_EQ(ColorAt(*mesh.Shading, {0.5}), (TkvPDShading::TRGB{32768, 32768, 32768}));
}

TEST(ShadingTest, GradientsReadCoordinatesDomainAndExtend) {
  Parsed radial(
      "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [1 2 3 4 5 6] /Domain [2 4] "
      "/Extend [false true] /Function " +
      std::string(kRedToBlue) + " >>");
  auto& gradient = static_cast<TkvPDGradientShading&>(*radial.Shading);
  EXPECT_TRUE(gradient.IsRadial());
  EXPECT_EQ(gradient.Coords(), (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(gradient.Domain(), (std::array<double, 2>{2, 4}));
  EXPECT_FALSE(gradient.ExtendStart());
  EXPECT_TRUE(gradient.ExtendEnd());
}

// A free-form mesh of gray vertices (flag, x, y, gray; 8 bits each).
std::vector<std::vector<double>> Triangles(const std::vector<std::vector<uint32_t>>& vertices,
                                           const std::string& tail = "") {
  std::vector<std::pair<uint32_t, int>> fields;
  for (const auto& v : vertices) {
    for (uint32_t value : v) fields.emplace_back(value, 8);
  }
  Parsed parsed(
      StreamText("/ShadingType 4 /BitsPerFlag 8 /BitsPerCoordinate 8 "
                 "/BitsPerComponent 8 /ColorSpace /DeviceGray /Decode [0 255 0 255 0 1]",
                 Pack(fields) + tail));
  std::vector<std::vector<double>> out;
  static_cast<TkvPDMeshShading&>(*parsed.Shading)
      .ForEachTriangle(
          [&](const TkvPDMeshVertex& a, const TkvPDMeshVertex& b, const TkvPDMeshVertex& c) {
            out.push_back({a.X, a.Y, b.X, b.Y, c.X, c.Y});
          });
  return out;
}

TEST(ShadingTest, FreeTrianglesFollowTheEdgeFlags) {
  // A triangle, one more on its last edge (flag 1), one on its first and last vertices
  // (flag 2).
  auto triangles =
      Triangles({{0, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 10, 0}, {1, 10, 10, 0}, {2, 20, 20, 0}});
  ASSERT_EQ(triangles.size(), 3u);
  EXPECT_EQ(triangles[0], (std::vector<double>{0, 0, 10, 0, 0, 10}));
  EXPECT_EQ(triangles[1], (std::vector<double>{10, 0, 0, 10, 10, 10}));
  EXPECT_EQ(triangles[2], (std::vector<double>{10, 0, 10, 10, 20, 20}));
  // Data that ends inside a vertex ends the mesh there.
  EXPECT_EQ(Triangles({{0, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 10, 0}}, "\x01\x05").size(), 1u);
  // A mesh cannot start by sharing an edge: the flag counts as 0.
  EXPECT_EQ(Triangles({{2, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 10, 0}}).size(), 1u);
}

TEST(ShadingTest, LatticeRowsMakeTwoTrianglesPerCell) {
  // Two rows of three vertices with 16-bit coordinates and a 4-bit gray.
  std::vector<std::pair<uint32_t, int>> fields;
  for (uint32_t y : {0u, 65535u}) {
    for (uint32_t x : {0u, 32768u, 65535u})
      fields.insert(fields.end(), {{x, 16}, {y, 16}, {15, 4}});
  }
  Parsed parsed(
      StreamText("/ShadingType 5 /VerticesPerRow 3 /BitsPerCoordinate 16 "
                 "/BitsPerComponent 4 /ColorSpace /DeviceGray /Decode [0 100 0 50 0 1]",
                 Pack(fields)));
  int count = 0;
  static_cast<TkvPDMeshShading&>(*parsed.Shading)
      .ForEachTriangle(
          [&](const TkvPDMeshVertex& a, const TkvPDMeshVertex& b, const TkvPDMeshVertex& c) {
            if (count++ == 1) {
              // The second triangle of the first cell: top right, bottom right, bottom left.
              EXPECT_DOUBLE_EQ(a.X, 100.0 * 32768 / 65535);
              EXPECT_DOUBLE_EQ(a.Y, 0);
              EXPECT_DOUBLE_EQ(b.Y, 50);
              EXPECT_DOUBLE_EQ(c.X, 0);
              EXPECT_DOUBLE_EQ(c.Values[0], 1.0);
            }
          });
  EXPECT_EQ(count, 4);
}

// A Coons patch over the unit square scaled by 30, its boundary straight: the inner
// points fall on the thirds, as for a flat tensor-product patch.
TEST(ShadingTest, CoonsPatchesGetTheirInnerPointsAndShareEdges) {
  const int boundary[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                               {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
  std::vector<std::pair<uint32_t, int>> fields = {{0, 2}};
  for (const auto& p : boundary) {
    fields.insert(fields.end(),
                  {{static_cast<uint32_t>(p[0] * 10), 8}, {static_cast<uint32_t>(p[1] * 10), 8}});
  }
  for (uint32_t gray : {0u, 1u, 2u, 3u}) fields.emplace_back(gray, 2);
  // A second patch sharing the first one's edge p03 ... p33 (flag 1): eight more points
  // and two colours.
  fields.emplace_back(1, 2);
  for (int k = 0; k < 8; ++k) fields.insert(fields.end(), {{60, 8}, {60, 8}});
  fields.insert(fields.end(), {{1, 2}, {1, 2}});
  Parsed parsed(
      StreamText("/ShadingType 6 /BitsPerFlag 2 /BitsPerCoordinate 8 "
                 "/BitsPerComponent 2 /ColorSpace /DeviceGray /Decode [0 255 0 255 0 3]",
                 Pack(fields)));
  std::vector<TkvPDMeshPatch> patches;
  static_cast<TkvPDMeshShading&>(*parsed.Shading).ForEachPatch([&](const TkvPDMeshPatch& p) {
    patches.push_back(p);
  });
  ASSERT_EQ(patches.size(), 2u);
  EXPECT_NEAR(patches[0].Points[5][0], 10, 1e-9);  // p11
  EXPECT_NEAR(patches[0].Points[5][1], 10, 1e-9);
  EXPECT_NEAR(patches[0].Points[10][0], 20, 1e-9);  // p22
  EXPECT_NEAR(patches[0].Points[6][1], 20, 1e-9);   // p12
  EXPECT_EQ(patches[0].Colors[2][0], 2);
  // The shared edge: the new p00 ... p03 are the old p03, p13, p23, p33, with their colours.
  EXPECT_EQ(patches[1].Points[0], patches[0].Points[3]);
  EXPECT_EQ(patches[1].Points[3], patches[0].Points[15]);
  EXPECT_EQ(patches[1].Colors[0][0], 1);
  EXPECT_EQ(patches[1].Colors[1][0], 2);
  EXPECT_EQ(patches[1].Points[12][0], 60);
}

TEST(ShadingTest, HugeMeshesStopAtTheirBound) {
  // A lattice of 2049 columns and 300 rows (1-bit coordinates and gray) holds more
  // triangles than a mesh may give.
  const int columns = 2049, rows = 300;
  std::string data(static_cast<size_t>(columns) * rows * 3 / 8 + 1, '\x5A');
  Parsed parsed(
      StreamText("/ShadingType 5 /VerticesPerRow 2049 /BitsPerCoordinate 1 "
                 "/BitsPerComponent 1 /ColorSpace /DeviceGray /Decode [0 1 0 1 0 1]",
                 data));
  int64_t count = 0;
  static_cast<TkvPDMeshShading&>(*parsed.Shading)
      .ForEachTriangle(
          [&](const TkvPDMeshVertex&, const TkvPDMeshVertex&, const TkvPDMeshVertex&) { ++count; });
  EXPECT_EQ(count, TkvPDMeshShading::kMaxTriangles);
}

}  // namespace
