#include "content/PDRunContext.h"

#include "content/PDResource.h"

TkvPDRunContext::TkvPDRunContext() = default;

TkvPDRunContext::~TkvPDRunContext() = default;
