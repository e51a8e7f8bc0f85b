#pragma once

#include <cstddef>
#include <cstdint>

// jbig2.h uses the C fixed-width types and, for old C compilers, defines "inline" away when
// it is not a macro; it comes last and the definition is taken back at once.
#include <jbig2.h>
#undef inline

class TkvSharedLibrary;

// The functions of jbig2dec the JBIG2 filter uses, from the library opened when a document
// first shows a JBIG2 image.
struct TkvJbig2Library {
  decltype(&jbig2_ctx_new_imp) ContextNew;  // takes the header's version, as jbig2_ctx_new does
  decltype(&jbig2_ctx_free) ContextFree;
  decltype(&jbig2_make_global_ctx) MakeGlobalContext;
  decltype(&jbig2_global_ctx_free) GlobalContextFree;
  decltype(&jbig2_data_in) DataIn;
  decltype(&jbig2_complete_page) CompletePage;
  decltype(&jbig2_page_out) PageOut;
  decltype(&jbig2_release_page) ReleasePage;

  // The library's functions; throws EPDFProcessor when it cannot be loaded, so that the image
  // is left out as a damaged one would be.
  static const TkvJbig2Library& Get();

  void Bind(TkvSharedLibrary& library);
};
