#include "filters/Jbig2Library.h"

#include "base/PDFProcessor.h"
#include "base/SharedLibrary.h"

const TkvJbig2Library& TkvJbig2Library::Get() {
  return TkvSharedLibrary::Functions<TkvJbig2Library, EPDFProcessor>(ORVEX_JBIG2DEC_SONAME,
                                                                     "the JBIG2 decoder");
}

void TkvJbig2Library::Bind(TkvSharedLibrary& library) {
  library.Bind(ContextNew, "jbig2_ctx_new_imp");
  library.Bind(ContextFree, "jbig2_ctx_free");
  library.Bind(MakeGlobalContext, "jbig2_make_global_ctx");
  library.Bind(GlobalContextFree, "jbig2_global_ctx_free");
  library.Bind(DataIn, "jbig2_data_in");
  library.Bind(CompletePage, "jbig2_complete_page");
  library.Bind(PageOut, "jbig2_page_out");
  library.Bind(ReleasePage, "jbig2_release_page");
}
