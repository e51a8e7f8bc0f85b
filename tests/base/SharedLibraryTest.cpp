#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>

#include "base/SharedLibrary.h"

namespace {

// Tables of zlib's functions: zlib is always there, as the engine links it.
struct TZlibVersion {
  decltype(&zlibVersion) Version;
  void Bind(TkvSharedLibrary& library) { library.Bind(Version, "zlibVersion"); }
};

struct TZlibWithMissingFunction {
  decltype(&zlibVersion) Version;
  decltype(&zlibVersion) Missing;
  void Bind(TkvSharedLibrary& library) {
    library.Bind(Version, "zlibVersion");
    library.Bind(Missing, "orvexNoSuchFunction");
  }
};

struct TMissingLibrary {
  decltype(&zlibVersion) Version;
  void Bind(TkvSharedLibrary& library) { library.Bind(Version, "zlibVersion"); }
};

}  // namespace

TEST(SharedLibraryTest, BindsTheFunctionsOfALibraryOpenedByItsLoaderName) {
  const auto& table = TkvSharedLibrary::Table<TZlibVersion>("libz.so.1");
  ASSERT_EQ(table.Error, "");
  ASSERT_NE(table.Functions.Version, nullptr);
  EXPECT_STREQ(table.Functions.Version(), zlibVersion());
  // Asked again, the same table: the library is opened once.
  EXPECT_EQ(&TkvSharedLibrary::Table<TZlibVersion>("libz.so.1"), &table);
}

TEST(SharedLibraryTest, AMissingFunctionOrLibraryIsAnErrorThatNamesIt) {
  const auto& partial = TkvSharedLibrary::Table<TZlibWithMissingFunction>("libz.so.1");
  EXPECT_NE(partial.Error.find("orvexNoSuchFunction"), std::string::npos) << partial.Error;

  const auto& missing = TkvSharedLibrary::Table<TMissingLibrary>("liborvex-no-such-library.so.9");
  EXPECT_NE(missing.Error.find("liborvex-no-such-library.so.9"), std::string::npos)
      << missing.Error;

  // Asked for its functions, such a library raises the caller's kind of error.
  try {
    TkvSharedLibrary::Functions<TMissingLibrary, std::invalid_argument>(
        "liborvex-no-such-library.so.9", "the test library");
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()).rfind("the test library cannot be loaded: ", 0), 0u)
        << error.what();
  }
  EXPECT_STREQ(
      (TkvSharedLibrary::Functions<TZlibVersion, std::invalid_argument>("libz.so.1", "zlib")
           .Version()),
      zlibVersion());
}
