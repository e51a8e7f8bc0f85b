#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A JPEG of interleaved 8-bit RGB pixels, made by libjpeg at quality 85 with its default
// 4:2:0 chroma sampling; progressive or baseline.
std::string EncodeJpeg(const std::vector<uint8_t>& rgb, int width, int height, bool progressive);

// Decodes jpeg with libjpeg (accurate integer IDCT) into rows of RGB at rgb, rowStride bytes
// apart; a stride of 0 writes every row over the first. replicateChroma upsamples chroma by
// repetition, as the engine's decoder does; otherwise libjpeg smooths it (its default).
void DecodeJpegWithLibjpeg(const std::string& jpeg, bool replicateChroma, uint8_t* rgb,
                           size_t rowStride);
