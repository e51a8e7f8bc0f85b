#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Object.h"

class TkvStream;
class TkvPDWriteContext;
struct TkvPDObjectId;

// The kind codes of PDF values (their order is not the order of the Is... tests).
enum class TkvObjectKind : uint8_t {
  okBoolean = 0,
  okInteger = 1,
  okReal = 2,
  okString = 3,
  okName = 4,
  okCommand = 5,
  okNull = 6,
  okEOF = 7,
  okError = 8,
  okArray = 9,
  okDict = 10,
  okIndirectRef = 11,
  okStream = 12,
  okNone = 13,
};

// Display name of a kind code ("boolean", "integer", ..., "none").
const char* ObjectKindName(TkvObjectKind kind);

// Root of PDF values. A value fetched as an indirect object carries its object and
// generation numbers; direct values carry -1 for both.
class TkvPDBaseObject : public TkvObject {
 public:
  TkvPDBaseObject() = default;
  TkvPDBaseObject(int32_t objNum, int32_t genNum) : FObjNum(objNum), FGenNum(genNum) {}

  virtual bool IsBoolean() const { return false; }
  virtual bool IsInteger() const { return false; }
  virtual bool IsReal() const { return false; }
  virtual bool IsString() const { return false; }
  virtual bool IsName() const { return false; }
  virtual bool IsNull() const { return false; }
  virtual bool IsArray() const { return false; }
  virtual bool IsDictionary() const { return false; }
  virtual bool IsStream() const { return false; }
  virtual bool IsIndirectRef() const { return false; }
  virtual bool IsCommand() const { return false; }
  virtual bool IsError() const { return false; }
  virtual bool IsEOF() const { return false; }
  virtual bool IsNameEqual(std::string_view) const { return false; }
  virtual bool IsCommandEqual(std::string_view) const { return false; }
  virtual bool IsDictionaryOfType(std::string_view) const { return false; }
  // A new object with the same value, owned by the caller.
  virtual std::unique_ptr<TkvPDBaseObject> Clone() const = 0;
  // Copies the numbers and the value of an object of the same kind; a source of another
  // kind leaves this object as it is.
  virtual void Assign(const TkvPDBaseObject& source) = 0;
  // Serialises the object to target; returns the number of bytes written. An indirect
  // object comes wrapped as "n g obj ... endobj": without a context, one with an object
  // number; with one, as the context says (see TkvPDWriteContext).
  virtual int64_t WriteTo(TkvStream* target, TkvPDWriteContext* context);

  bool IsNumber() const { return IsInteger() || IsReal(); }
  TkvObjectKind ObjectKind() const;

  int32_t ObjNum() const { return FObjNum; }
  int32_t GenNum() const { return FGenNum; }
  void SetNumbers(int32_t objNum, int32_t genNum) {
    FObjNum = objNum;
    FGenNum = genNum;
  }
  bool Written() const { return FWritten; }
  void SetWritten(bool written) { FWritten = written; }
  bool Modified() const { return FModified; }
  void SetModified(bool modified) { FModified = modified; }

 protected:
  // The id the object is written under: its own numbers without a context.
  TkvPDObjectId WrittenId(TkvPDWriteContext* context) const;
  // Writes form inside the indirect-object wrapper when id is not direct.
  static int64_t WriteWrapped(TkvStream* target, const TkvPDObjectId& id, std::string_view form);
  static int64_t WriteObjHeader(TkvStream* target, const TkvPDObjectId& id);
  static int64_t WriteObjTrailer(TkvStream* target, const TkvPDObjectId& id);
  void CopyNumbers(const TkvPDBaseObject& source) { SetNumbers(source.FObjNum, source.FGenNum); }

 private:
  int32_t FObjNum = -1;
  int32_t FGenNum = -1;
  bool FWritten = false;
  bool FModified = false;
};
