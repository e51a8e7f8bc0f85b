#include "content/OpenJpegLibrary.h"

#include "base/PDFProcessor.h"
#include "base/SharedLibrary.h"

const TkvOpenJpegLibrary& TkvOpenJpegLibrary::Get() {
  return TkvSharedLibrary::Functions<TkvOpenJpegLibrary, EPDFProcessor>(ORVEX_OPENJPEG_SONAME,
                                                                        "the JPEG 2000 decoder");
}

void TkvOpenJpegLibrary::Bind(TkvSharedLibrary& library) {
  library.Bind(StreamCreate, "opj_stream_create");
  library.Bind(StreamDestroy, "opj_stream_destroy");
  library.Bind(StreamSetReadFunction, "opj_stream_set_read_function");
  library.Bind(StreamSetSkipFunction, "opj_stream_set_skip_function");
  library.Bind(StreamSetSeekFunction, "opj_stream_set_seek_function");
  library.Bind(StreamSetUserData, "opj_stream_set_user_data");
  library.Bind(StreamSetUserDataLength, "opj_stream_set_user_data_length");
  library.Bind(CreateDecompress, "opj_create_decompress");
  library.Bind(DestroyCodec, "opj_destroy_codec");
  library.Bind(SetInfoHandler, "opj_set_info_handler");
  library.Bind(SetWarningHandler, "opj_set_warning_handler");
  library.Bind(SetErrorHandler, "opj_set_error_handler");
  library.Bind(SetDefaultDecoderParameters, "opj_set_default_decoder_parameters");
  library.Bind(SetupDecoder, "opj_setup_decoder");
  library.Bind(DecoderSetStrictMode, "opj_decoder_set_strict_mode");
  library.Bind(ReadHeader, "opj_read_header");
  library.Bind(Decode, "opj_decode");
  library.Bind(EndDecompress, "opj_end_decompress");
  library.Bind(ImageDestroy, "opj_image_destroy");
}
