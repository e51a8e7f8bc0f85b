#pragma once

// The predictor parameters of a Flate or LZW filter.
struct TkvPredictorParams {
  int Predictor = 1;
  int Columns = 1;
  int Colors = 1;
  int BitsPerComponent = 8;
};
