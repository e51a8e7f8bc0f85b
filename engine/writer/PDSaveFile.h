#pragma once

#include <memory>
#include <string>

class TkvDataStream;
class TkvFileDataStream;

// The file a save writes: a temporary file beside the target, renamed over it only when the
// whole save succeeded and its bytes reached the disk. Until then the target is untouched,
// so a failed save loses nothing and a save onto the file the document was read from does
// not disturb the reading (the old file stays readable until it is closed). A save that is
// not committed leaves nothing behind.
class TkvPDSaveFile {
 public:
  // Raises ExCannotCreateFile when no file can be made beside target (a missing folder,
  // no permission to write there), or when target is a folder or a file the user may not
  // write.
  explicit TkvPDSaveFile(const std::string& target);
  ~TkvPDSaveFile();
  TkvPDSaveFile(const TkvPDSaveFile&) = delete;
  TkvPDSaveFile& operator=(const TkvPDSaveFile&) = delete;

  TkvDataStream& Data();
  // Flushes and syncs the written bytes, gives the file the permissions the target has (or
  // a new file would get) and renames it over the target. Raises ExWriteFailed when the bytes
  // cannot be flushed, ExCannotCreateFile when the rename fails (a folder of that name).
  void Commit();
  // The path the file ends up at: the target, or the file a symbolic link named by the target
  // leads to (the link stays a link).
  const std::string& Target() const { return FTarget; }

 private:
  void Discard();

  std::string FTarget;
  std::string FTemporary;
  std::unique_ptr<TkvFileDataStream> FData;
  bool FCommitted = false;
};
