#pragma once

#include <string>

// A system library opened when a document first needs it rather than when the process
// starts. A library linked in the usual way is loaded, relocated and partly paged in by every
// process, although most documents never need it (the cipher library is for encrypted files,
// the JPEG 2000 and JBIG2 decoders for images of those kinds); each costs every start a few
// milliseconds and a megabyte or two. Once opened a library stays for the life of the process.
class TkvSharedLibrary {
 public:
  // A table T of the library's functions, and why it could not be filled when it could not.
  template <typename T>
  struct TTable {
    T Functions{};
    std::string Error;  // empty when every function was found
  };

  // The table T, filled by T::Bind(library) from the library the dynamic loader knows as
  // soname the first time any thread asks for it.
  template <typename T>
  static const TTable<T>& Table(const char* soname) {
    static const TTable<T> table = [soname] {
      TkvSharedLibrary library(soname);
      TTable<T> filled;
      filled.Functions.Bind(library);
      if (!library.Loaded()) filled.Error = library.Error();
      return filled;
    }();
    return table;
  }

  // The functions of table T from the library soname, as Table gives them; throws
  // TError("<what> cannot be loaded: <why>") when the table could not be filled.
  template <typename T, typename TError>
  static const T& Functions(const char* soname, const char* what) {
    const TTable<T>& table = Table<T>(soname);
    if (!table.Error.empty()) throw TError(std::string(what) + " cannot be loaded: " + table.Error);
    return table.Functions;
  }

  // Opens the library; failing leaves it unloaded.
  explicit TkvSharedLibrary(const char* soname);

  TkvSharedLibrary(const TkvSharedLibrary&) = delete;
  TkvSharedLibrary& operator=(const TkvSharedLibrary&) = delete;

  // Points function at the library's symbol name. A symbol the library lacks makes the whole
  // library count as not loaded, so that a caller never finds a table with a hole in it.
  template <typename F>
  void Bind(F*& function, const char* name) {
    function = reinterpret_cast<F*>(Symbol(name));
  }

  // Whether the library and every symbol bound so far were found.
  bool Loaded() const { return FHandle != nullptr; }
  // Why not, for an error message: the loader's own words.
  const std::string& Error() const { return FError; }

 private:
  void* Symbol(const char* name);

  void* FHandle = nullptr;
  std::string FError;
};
