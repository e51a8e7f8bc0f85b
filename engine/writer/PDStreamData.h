#pragma once

#include <string>

#include "objects/PDWriteContext.h"
#include "writer/PDCompression.h"

class TkvPDOutputEncryption;
class TkvPDStream;

// What a stream is saved with. Data that carries a filter is copied as it is stored, never
// decoded: images keep their compression (DCT, JPX, JBIG2, CCITT), predictor parameters stay,
// and damaged data is kept byte for byte rather than cut short by a decoder. Data without a
// filter is compressed as the save asks (Flate by default). The bytes are encrypted for the output
// when it is encrypted, and /Length always gives the number of bytes written.
class TkvPDStreamData {
 public:
  // encryption may be nullptr (plain output); id is the object the stream is written as.
  static TkvPDStreamBody Prepare(TkvPDStream& stream, TkvPDOutputEncryption* encryption,
                                 const TkvPDObjectId& id, const TkvPDCompression& compression = {});
  // The bytes stored for the stream in its file, decrypted when the file is encrypted. A
  // /Length that fell short of "endstream" made the reader take more: that excess is cut at
  // "endstream" (and the line end before it).
  static std::string StoredBytes(TkvPDStream& stream);
  // data compressed into a zlib stream at zlib's level.
  static std::string Compress(const std::string& data, int level = 1);

 private:
  static std::string ReadBase(TkvPDStream& stream);
  static void CutAtEndstream(std::string& bytes, int64_t declaredLength);
  static std::string Decrypt(TkvPDStream& stream, std::string bytes);
};
