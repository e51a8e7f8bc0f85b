#include "RenderModule.h"

#include "RenderCommand.h"

extern "C" __attribute__((visibility("default"))) int OrvexRenderMain(int argc, char** argv) {
  // Pages are painted on images with Qt's raster engine, which needs neither a window system
  // nor an application object (setting one up costs a process a millisecond).
  return RunRenderCommand(argc, argv);
}
