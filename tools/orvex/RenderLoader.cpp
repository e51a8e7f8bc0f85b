#include "RenderLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string_view>

#include "CommandSupport.h"
#include "ExecutableFolder.h"
#include "RenderModule.h"

int RunRenderFromModule(int argc, char** argv) {
  for (int i = 2; i < argc; ++i) {
    if (std::string_view(argv[i]) == "-h" || std::string_view(argv[i]) == "--help") {
      std::cout << kRenderUsage;
      return 0;
    }
  }
  // The module is installed beside the executable.
  std::filesystem::path module = CommandSupport::ExecutableFolder() / kRenderModuleName;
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
