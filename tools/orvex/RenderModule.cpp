#include "RenderModule.h"

#include <QCoreApplication>

#include "RenderCommand.h"

extern "C" __attribute__((visibility("default"))) int OrvexRenderMain(int argc, char** argv) {
  // Pages are painted on images: an application object, but no window system.
  QCoreApplication application(argc, argv);
  return RunRenderCommand(argc, argv);
}
