#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "objects/PDWriteContext.h"
#include "writer/PDCompression.h"

class TkvPDBaseDoc;
class TkvPDOutputEncryption;
class TkvPDOutputXRef;
class TkvStream;

// Writes the objects of one save: each under the id the save gave it, recorded in the
// output table, with its references pointing to the ids of their objects, its strings and
// stream data encrypted when the output is encrypted, and stream data stored as
// TkvPDStreamData prepares it.
class TkvPDObjectWriter final : public TkvPDWriteContext {
 public:
  // renumbered: references are looked up by object (a full save gives new numbers);
  // otherwise they are written as stored. encryption may be nullptr.
  TkvPDObjectWriter(TkvPDBaseDoc& doc, TkvStream& target, TkvPDOutputXRef& table,
                    TkvPDOutputEncryption* encryption, bool renumbered);

  // How stream data without a filter is compressed (Flate at zlib's fastest level unless set).
  void SetCompression(const TkvPDCompression& compression) { FCompression = compression; }
  void Assign(const TkvPDBaseObject& object, const TkvPDObjectId& id);
  // The id given to object (direct when none was).
  TkvPDObjectId IdOf(const TkvPDBaseObject& object) const;
  // Writes object as an indirect object at the current position of the target and enters it
  // in the table. encrypted: its strings and stream data are encrypted (when the output is).
  void Write(TkvPDBaseObject& object, bool encrypted);

  TkvPDObjectId IndirectId(const TkvPDBaseObject& object) override;
  TkvPDObjectId ReferenceTarget(int32_t number, int32_t generation) override;
  std::string StringForm(const TkvPDString& string, std::string_view key) override;
  TkvPDStreamBody StreamBody(TkvPDStream& stream) override;

  // The bytes of a string of document information made UTF-16BE with its marker: an
  // encrypted copy stores these texts as Unicode. Text already in UTF-16 (or UTF-8, which
  // also carries a marker) is kept as it is.
  static std::string AsUnicodeText(const std::string& bytes);

 private:
  TkvPDBaseDoc& FDoc;
  TkvStream& FTarget;
  TkvPDOutputXRef& FTable;
  TkvPDOutputEncryption* FEncryption;
  bool FRenumbered;
  TkvPDCompression FCompression;
  std::unordered_map<const TkvPDBaseObject*, TkvPDObjectId> FIds;
  const TkvPDBaseObject* FCurrent = nullptr;
  TkvPDObjectId FCurrentId;
  TkvPDOutputEncryption* FCurrentEncryption = nullptr;
};
