#pragma once

// How a page is rendered: resolution, turn, part of the page and what is drawn besides the
// content.
struct TkvPDRenderSettings {
  double DpiX = 72;
  double DpiY = 72;
  // Degrees clockwise, added to the page's own /Rotate.
  int Rotation = 0;
  // The part of the page in device pixels, handed to the device; a negative width or height
  // stands for the whole page.
  double RegionX = -1;
  double RegionY = -1;
  double RegionWidth = -1;
  double RegionHeight = -1;
  bool DrawAnnotations = true;
  // The media box instead of the crop box as the page's extent.
  bool UseMediaBox = false;
  // Handed to the device's AcceptPage only; its meaning belongs to the device.
  bool DeviceFlag = false;
};
