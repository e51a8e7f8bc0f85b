#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Object.h"

class TkvStream;
class TkvPDXRef;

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
  // Serialises the object to target; returns the number of bytes written. Objects with
  // an object number come wrapped as "n g obj ... endobj".
  virtual int64_t WriteTo(TkvStream* target, bool onlyModified, TkvPDXRef* xref);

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
  // Writes form inside the indirect-object wrapper when the object has a number.
  int64_t WriteWrapped(TkvStream* target, std::string_view form) const;
  int64_t WriteObjHeader(TkvStream* target) const;
  static int64_t WriteObjTrailer(TkvStream* target);
  void CopyNumbers(const TkvPDBaseObject& source) { SetNumbers(source.FObjNum, source.FGenNum); }

 private:
  int32_t FObjNum = -1;
  int32_t FGenNum = -1;
  bool FWritten = false;
  bool FModified = false;
};
