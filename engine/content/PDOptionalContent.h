#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "base/Object.h"

class TkvPDBaseObject;
class TkvPDDictionary;
class TkvPDDocument;

// Which optional content the document's default configuration shows: the groups its
// /BaseState, /ON and /OFF turn on or off, and membership dictionaries that combine groups
// by /P or by a visibility expression /VE. Content under a group it hides is not drawn.
class TkvPDOptionalContent : public TkvObject {
 public:
  // Visibility expressions nested deeper than this, or holding more terms than this in
  // all (an expression may name itself), count as visible.
  static constexpr int kMaxExpressionDepth = 32;
  static constexpr int kMaxExpressionTerms = 1024;

  explicit TkvPDOptionalContent(TkvPDDocument* document);

  // Whether content marked with oc (a group or a membership dictionary) is drawn. Anything
  // else, and a document without optional content, is visible.
  bool IsVisible(const TkvPDBaseObject* oc) const;

 private:
  // Groups are known by object number; a direct group (which no configuration can name)
  // is on.
  bool GroupOn(const TkvPDDictionary& group) const;
  bool MembershipVisible(const TkvPDDictionary& membership) const;
  // terms counts down the terms still to be looked at.
  bool ExpressionVisible(const TkvPDBaseObject* expression, int depth, int& terms) const;
  static void ReadNumbers(const TkvPDBaseObject* array, std::unordered_set<int32_t>& numbers);

  bool FAllOff = false;  // /BaseState /OFF
  std::unordered_set<int32_t> FOn;
  std::unordered_set<int32_t> FOff;
};
