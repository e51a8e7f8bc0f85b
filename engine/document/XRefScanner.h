#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Reads the bytes of a damaged file from end to end and notes what a cross-reference
// table would have said: where each indirect object's header ("N G obj") stands, and
// where trailer dictionaries follow the keyword "trailer". The data of streams is
// skipped (from "stream" after a dictionary to the next "endstream"), so that a file
// embedded uncompressed in another does not lend it its objects.
class TkvXRefScanner {
 public:
  struct TkvFoundObject {
    int32_t Number;
    int32_t Generation;
    int64_t Offset;  // of the object number
  };

  explicit TkvXRefScanner(std::string_view bytes);

  // In file order; a number may occur more than once (the last one is the newest).
  const std::vector<TkvFoundObject>& Objects() const { return FObjects; }
  // Offsets just after each "trailer" keyword, in file order.
  const std::vector<int64_t>& Trailers() const { return FTrailers; }

 private:
  struct TkvToken {
    size_t Start = 0;
    size_t End = 0;
  };
  void Scan();
  // Handles the token ending at end; returns where scanning goes on.
  size_t Take(const TkvToken& token);
  void TakeObjectHeader(const TkvToken& keyword);
  bool OnlyWhiteBetween(size_t from, size_t to) const;
  bool FollowsDictionary(size_t at) const;
  std::string_view Text(const TkvToken& token) const {
    return FBytes.substr(token.Start, token.End - token.Start);
  }

  std::string_view FBytes;
  // The two tokens before the current one: an object header is "integer integer obj".
  TkvToken FBefore[2];
  std::vector<TkvFoundObject> FObjects;
  std::vector<int64_t> FTrailers;
};
