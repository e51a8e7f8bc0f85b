#pragma once

#include <openjpeg.h>

class TkvSharedLibrary;

// The functions of OpenJPEG the JPEG 2000 images are decoded with, from the library opened
// when a document first shows such an image.
struct TkvOpenJpegLibrary {
  decltype(&opj_stream_create) StreamCreate;
  decltype(&opj_stream_destroy) StreamDestroy;
  decltype(&opj_stream_set_read_function) StreamSetReadFunction;
  decltype(&opj_stream_set_skip_function) StreamSetSkipFunction;
  decltype(&opj_stream_set_seek_function) StreamSetSeekFunction;
  decltype(&opj_stream_set_user_data) StreamSetUserData;
  decltype(&opj_stream_set_user_data_length) StreamSetUserDataLength;
  decltype(&opj_create_decompress) CreateDecompress;
  decltype(&opj_destroy_codec) DestroyCodec;
  decltype(&opj_set_info_handler) SetInfoHandler;
  decltype(&opj_set_warning_handler) SetWarningHandler;
  decltype(&opj_set_error_handler) SetErrorHandler;
  decltype(&opj_set_default_decoder_parameters) SetDefaultDecoderParameters;
  decltype(&opj_setup_decoder) SetupDecoder;
  decltype(&opj_decoder_set_strict_mode) DecoderSetStrictMode;
  decltype(&opj_read_header) ReadHeader;
  decltype(&opj_decode) Decode;
  decltype(&opj_end_decompress) EndDecompress;
  decltype(&opj_image_destroy) ImageDestroy;

  // The library's functions; throws EPDFProcessor when it cannot be loaded, so that the image
  // is left out as a damaged one would be.
  static const TkvOpenJpegLibrary& Get();

  void Bind(TkvSharedLibrary& library);
};
