#pragma once

#include <cstddef>
#include <string>

// A file written under a temporary name beside its target and renamed over the target once
// complete: whoever reads the target (another program, a second render at the same time)
// finds the old file or the whole new one, never part of one. Nothing is synced to the disk:
// the point is what others see, as with any image a program writes.
class PageFile {
 public:
  explicit PageFile(std::string target) : FTarget(std::move(target)) {}
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // Creates the temporary file; false with the reason in error.
  bool Open(std::string& error);
  // The open file's descriptor, for writers that take one.
  int Descriptor() const { return FDescriptor; }
  // Writes all of data; false (errno telling why) when it could not.
  bool Write(const void* data, size_t size);
  // Closes the file and puts it in the target's place; false with the reason in error, the
  // temporary file gone and the target as it was.
  bool Commit(std::string& error);

 private:
  void Discard();
  // Puts the written file in the target's place; false (errno set) when it cannot.
  bool Replace();

  std::string FTarget;
  std::string FTemporary;
  int FDescriptor = -1;
};
