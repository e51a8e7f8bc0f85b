#include "objects/PDBaseObject.h"

#include <array>
#include <string>

#include "objects/PDWriteContext.h"
#include "streams/Stream.h"

const char* ObjectKindName(TkvObjectKind kind) {
  static constexpr std::array<const char*, 14> kNames = {
      "boolean", "integer", "real",  "AnsiString", "name",         "command", "null",
      "eof",     "error",   "array", "dict",       "indirect ref", "stream",  "none"};
  return kNames[static_cast<size_t>(kind)];
}

TkvObjectKind TkvPDBaseObject::ObjectKind() const {
  if (IsBoolean()) return TkvObjectKind::okBoolean;
  if (IsInteger()) return TkvObjectKind::okInteger;
  if (IsReal()) return TkvObjectKind::okReal;
  if (IsString()) return TkvObjectKind::okString;
  if (IsName()) return TkvObjectKind::okName;
  if (IsCommand()) return TkvObjectKind::okCommand;
  if (IsNull()) return TkvObjectKind::okNull;
  if (IsEOF()) return TkvObjectKind::okEOF;
  if (IsError()) return TkvObjectKind::okError;
  if (IsArray()) return TkvObjectKind::okArray;
  if (IsDictionary()) return TkvObjectKind::okDict;
  if (IsIndirectRef()) return TkvObjectKind::okIndirectRef;
  if (IsStream()) return TkvObjectKind::okStream;
  return TkvObjectKind::okNone;
}

int64_t TkvPDBaseObject::WriteTo(TkvStream*, TkvPDWriteContext*) {
  return 0;
}

TkvPDObjectId TkvPDBaseObject::WrittenId(TkvPDWriteContext* context) const {
  return context ? context->IndirectId(*this) : TkvPDObjectId{FObjNum, FGenNum};
}

int64_t TkvPDBaseObject::WriteObjHeader(TkvStream* target, const TkvPDObjectId& id) {
  if (id.IsDirect()) return 0;
  return target->WriteString(std::to_string(id.Number) + " " + std::to_string(id.Generation) +
                             " obj\r\n");
}

int64_t TkvPDBaseObject::WriteObjTrailer(TkvStream* target, const TkvPDObjectId& id) {
  return id.IsDirect() ? 0 : target->WriteString("\r\nendobj\r\n");
}

int64_t TkvPDBaseObject::WriteWrapped(TkvStream* target, const TkvPDObjectId& id,
                                      std::string_view form) {
  int64_t n = WriteObjHeader(target, id);
  n += target->WriteString(form);
  return n + WriteObjTrailer(target, id);
}
