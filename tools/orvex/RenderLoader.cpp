#include "RenderLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "RenderModule.h"

namespace {

// The folder of the running executable; the module is installed beside it.
std::filesystem::path ExecutableFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace

int RunRenderFromModule(int argc, char** argv) {
  std::filesystem::path module = ExecutableFolder() / kRenderModuleName;
  // The module is never closed: Qt's statics must outlive the render.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::cerr << "orvex: cannot load the renderer: " << dlerror() << "\n";
    return 1;
  }
  auto* entry = reinterpret_cast<decltype(&OrvexRenderMain)>(dlsym(handle, kRenderEntryPoint));
  if (!entry) {
    std::cerr << "orvex: the renderer has no entry point " << kRenderEntryPoint << "\n";
    return 1;
  }
  return entry(argc, argv);
}
