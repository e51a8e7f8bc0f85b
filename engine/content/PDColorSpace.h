#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "document/PDElement.h"
#include "objects/PDBaseObject.h"

class TkvPDDictionary;

// The colour space families; the numbers are the family codes the spaces report.
enum class TkvPDColorSpaceFamily : uint8_t {
  cfDeviceGray = 0,
  cfCalGray = 1,
  cfDeviceRGB = 2,
  cfCalRGB = 3,
  cfDeviceCMYK = 4,
  cfLab = 5,
  cfICCBased = 6,
  cfIndexed = 7,
  cfSeparation = 8,
  cfDeviceN = 9,
  cfPattern = 10,
};

// A colour space: turns colour components into gray, RGB and CMYK. Every value travels
// in 16.16 fixed point (65536 stands for 1.0); a colour holds up to 32 components.
class TkvPDColorSpace : public TkvPDElement {
 public:
  static constexpr int kMaxComponents = 32;
  static constexpr int32_t kFixedOne = 65536;
  // Spaces nested deeper than this inside one another (the base of an Indexed space, the
  // alternate of a Separation or DeviceN space) are not built.
  static constexpr int kMaxNesting = 8;

  using TColor = std::array<int32_t, kMaxComponents>;
  using TRGB = std::array<int32_t, 3>;
  using TCMYK = std::array<int32_t, 4>;
  using TDecode = std::array<double, kMaxComponents>;

  // object is the defining name or array (nullptr for a space made directly); the space
  // keeps a copy of it.
  explicit TkvPDColorSpace(const TkvPDBaseObject* object);
  TkvPDColorSpace(const TkvPDColorSpace& other);
  TkvPDColorSpace& operator=(const TkvPDColorSpace&) = delete;

  // The initial colour that selecting the space sets; the base writes nothing.
  virtual void GetDefaultColor(TColor&) const {}
  virtual int GetComponentCount() const = 0;
  virtual TkvPDColorSpaceFamily GetFamily() const = 0;
  // Per component the low end and the width of the default decode range of image
  // samples; maxValue is the largest sample value. The base gives 0 and 1 for each.
  virtual void GetDefaultDecode(TDecode& low, TDecode& span, int maxValue) const;
  virtual void GetGray(const TColor& color, int32_t& gray) const = 0;
  virtual void GetRGB(const TColor& color, TRGB& rgb) const = 0;
  virtual void GetCMYK(const TColor& color, TCMYK& cmyk) const = 0;
  // A new space of the same class with the same settings.
  virtual std::unique_ptr<TkvPDColorSpace> Copy() const = 0;

  // The defining object (nullptr for a space made directly).
  const TkvPDBaseObject* Object() const { return FObject.get(); }
  const std::string& ResourceName() const { return FResourceName; }
  void SetResourceName(std::string name) { FResourceName = std::move(name); }

  // x × 65536 truncated toward zero, saturated to 32 bits; NaN gives 0.
  static int32_t ToFixed(double x);
  static double FromFixed(int32_t v) { return v / 65536.0; }
  // v limited to 0 ... 65536.
  static int32_t ClampFixed(int64_t v);
  // x limited to 0 ... 1; NaN gives 0.
  static double Clamp01(double x);

 protected:
  // x rounded to the nearest integer, halfway cases to the even one; NaN gives 0.
  static int64_t Round(double x);
  // The space nested in this one at depth (this space's depth + 1), or nullptr.
  static std::unique_ptr<TkvPDColorSpace> ParseNested(TkvPDBaseObject* object, int depth);
  // The dictionary at place 1 of a family array ([/CalRGB << ... >>]), or nullptr.
  static TkvPDDictionary* ParameterDict(const TkvPDBaseObject* object);
  // Fills values from the array under key when it holds exactly count numbers.
  static void ReadNumberArray(const TkvPDDictionary* dict, const char* key, int count,
                              double* values);

 private:
  std::unique_ptr<TkvPDBaseObject> FObject;
  std::string FResourceName;
};

// Builds the space a name or an array defines, or nullptr: the device names (also "G",
// "RGB", "CMYK"), and arrays led by a family name. Resource names are not resolved here.
// The result carries resourceName.
std::unique_ptr<TkvPDColorSpace> ParseColorSpace(TkvPDBaseObject* object,
                                                 const std::string& resourceName = {});
