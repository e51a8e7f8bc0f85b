#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A JPEG of interleaved 8-bit RGB pixels, made by libjpeg at quality 85 with its default
// 4:2:0 chroma sampling; progressive or baseline.
std::string EncodeJpeg(const std::vector<uint8_t>& rgb, int width, int height, bool progressive);
