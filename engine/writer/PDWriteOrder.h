#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

class TkvPDBaseObject;
class TkvPDObjectLookup;

// The order of a full save: objects are numbered in the order they are first reached from
// the roots and written after everything they refer to, so a reader meets each object after
// its dependencies. The walk keeps its own stack: chains of references as long as a
// document's outline or annotation lists cannot exhaust the call stack.
class TkvPDWriteOrder {
 public:
  using TkvVisit = std::function<void(TkvPDBaseObject& object)>;

  // reached: an object met for the first time; completed: everything it refers to was
  // completed (or is being walked: circular references end at objects already reached).
  TkvPDWriteOrder(TkvPDObjectLookup& doc, TkvVisit reached, TkvVisit completed);

  // Walks everything reachable from root that no earlier walk reached.
  void Walk(TkvPDBaseObject& root);
  bool Reached(const TkvPDBaseObject& object) const { return FReached.contains(&object); }

  // Whether an object of this kind can be written as an indirect object (a command, an
  // error or a reference stored as an object cannot).
  static bool Writable(const TkvPDBaseObject& object);

 private:
  struct Frame {
    TkvPDBaseObject* Object;
    std::vector<int32_t> References;
    size_t Next;
  };

  // The numbers object refers to, in entry order; a stream's /Length is left out, since
  // the writer gives the stream a direct length of its own.
  static std::vector<int32_t> References(const TkvPDBaseObject& object);
  Frame Enter(TkvPDBaseObject& object);

  TkvPDObjectLookup& FDoc;
  TkvVisit FOnReached;
  TkvVisit FOnCompleted;
  std::unordered_set<const TkvPDBaseObject*> FReached;
};
