#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/RefPtr.h"
#include "writer/PDSaveOptions.h"

class TkvDataStream;
class TkvEncryptionSettings;
class TkvPDBaseDoc;
class TkvPDBaseObject;
class TkvPDDictionary;
class TkvPDDocument;
class TkvPDObjectWriter;
class TkvPDOutputEncryption;
class TkvPDOutputXRef;
class TkvPDWriterStream;

// Writes a document as a classic PDF file: a full rewrite of every object reachable from the
// catalog, the Info and the Encrypt dictionaries, renumbered from 1 in the order they are
// first reached, or an incremental update that appends the changed objects to a copy of the
// file under their own numbers. Stream data is copied as stored or compressed with Flate (see
// TkvPDStreamData); object streams and cross-reference streams are never written. The
// document is only read: it stays usable after a save, also after one that failed.
class TkvPDWriter {
 public:
  // settings: encryption given for this save (nullptr: a full save of an encrypted document
  // encrypts again with the settings it was opened with; an incremental one keeps the file's
  // encryption). version: the minor version of the "%PDF-1.x" header.
  TkvPDWriter(TkvPDBaseDoc& doc, const TkvPDSaveOptions& options,
              const TkvEncryptionSettings* settings, uint8_t version);
  ~TkvPDWriter();
  TkvPDWriter(const TkvPDWriter&) = delete;
  TkvPDWriter& operator=(const TkvPDWriter&) = delete;

  // Writes the document to output from its current position. Raises ExInvalidStream without
  // an output, ExIncrementalEncryption for an incremental save with encryption settings,
  // ExWriteFailed when the output fails, and the exceptions of compression and encryption.
  void Write(TkvDataStream* output);

  // Saves a document model: its catalog writes back its changes, then the writer runs with
  // the document's save encryption and header version. Nothing happens without an opened
  // document.
  static void Save(TkvPDDocument& document, TkvDataStream* output, const TkvPDSaveOptions& options);

 private:
  void ChooseEncryption();
  void WriteFull();
  void WriteIncremental();
  void CopySource();
  void WriteTrailer(TkvPDDictionary& trailer, int64_t startXRef);
  std::unique_ptr<TkvPDDictionary> FullTrailer(int32_t size) const;
  std::unique_ptr<TkvPDDictionary> IncrementalTrailer() const;
  std::string CreationDate() const;

  TkvPDBaseDoc& FDoc;
  TkvPDSaveOptions FOptions;
  const TkvEncryptionSettings* FSettings;
  uint8_t FVersion;
  TkvRefPtr<TkvPDWriterStream> FTarget;
  std::unique_ptr<TkvPDOutputXRef> FTable;
  std::unique_ptr<TkvPDOutputEncryption> FEncryption;
  std::unique_ptr<TkvPDObjectWriter> FObjects;
  std::unique_ptr<TkvPDDictionary> FEncryptDict;
};
