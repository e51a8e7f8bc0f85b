#include "base/SharedLibrary.h"

#include <dlfcn.h>

TkvSharedLibrary::TkvSharedLibrary(const char* soname) {
  // Local: the library's symbols must not stand in for another library's of the same name.
  FHandle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) FError = dlerror();
}

void* TkvSharedLibrary::Symbol(const char* name) {
  if (!FHandle) return nullptr;
  dlerror();
  void* symbol = dlsym(FHandle, name);
  if (!symbol) {
    const char* error = dlerror();
    FError = error ? error : std::string(name) + ": no such symbol";
    // Never closed: the library's own exit handlers may already be registered.
    FHandle = nullptr;
  }
  return symbol;
}
