#pragma once

// How the writer compresses stream data that has no filter of its own.
enum class TkvPDCompressionType { ctFlate, ctRunLength };

// The writer's level numbers; Flate maps them onto zlib's levels (none 0, fastest 1,
// normal 6, maximum 9). Run-length encoding has no levels.
enum class TkvPDCompressionLevel { clNone = 0, clNormal = 1, clMaximum = 2, clFastest = 3 };

struct TkvPDCompression {
  TkvPDCompressionType Type = TkvPDCompressionType::ctFlate;
  TkvPDCompressionLevel Level = TkvPDCompressionLevel::clFastest;

  // The zlib level of Level.
  int ZlibLevel() const {
    switch (Level) {
      case TkvPDCompressionLevel::clNone:
        return 0;
      case TkvPDCompressionLevel::clNormal:
        return 6;
      case TkvPDCompressionLevel::clMaximum:
        return 9;
      case TkvPDCompressionLevel::clFastest:
        break;
    }
    return 1;
  }
};
