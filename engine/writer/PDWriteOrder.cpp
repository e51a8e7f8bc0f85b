/*
 * Walks the object graph depth first and reports an object twice: when it is first reached, and
 * when its references have been worked through. Enter marks the object, calls the first callback
 * and lists its references; Walk keeps these frames on its own stack and resolves one number at a
 * time through FDoc. The set of reached objects outlives a walk, so a second root adds only what
 * the first did not cover.
 */
#include "writer/PDWriteOrder.h"

#include "objects/ContainerCopy.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDIndirectRef.h"
#include "objects/PDObjectLookup.h"
#include "objects/PDStream.h"

TkvPDWriteOrder::TkvPDWriteOrder(TkvPDObjectLookup& doc, TkvVisit reached, TkvVisit completed)
    : FDoc(doc), FOnReached(std::move(reached)), FOnCompleted(std::move(completed)) {}

bool TkvPDWriteOrder::Writable(const TkvPDBaseObject& object) {
  return !(object.IsCommand() || object.IsError() || object.IsEOF() || object.IsIndirectRef());
}

std::vector<int32_t> TkvPDWriteOrder::References(const TkvPDBaseObject& object) {
  std::vector<TkvPDIndirectRef*> refs;
  if (object.IsArray()) {
    static_cast<const TkvPDArray&>(object).CollectRefs(refs);
  } else if (object.IsDictionary()) {
    static_cast<const TkvPDDictionary&>(object).CollectRefs(refs);
  } else if (object.IsStream() && static_cast<const TkvPDStream&>(object).Dict()) {
    const TkvPDDictionary& dict = *static_cast<const TkvPDStream&>(object).Dict();
    for (int i = 0; i < dict.Count(); ++i) {
      if (dict.KeyAt(i) != "Length") CollectRefsOf(dict.ValueAtNF(i), refs);
    }
  }
  std::vector<int32_t> numbers;
  numbers.reserve(refs.size());
  for (const TkvPDIndirectRef* ref : refs) numbers.push_back(ref->ObjNum());
  return numbers;
}

TkvPDWriteOrder::Frame TkvPDWriteOrder::Enter(TkvPDBaseObject& object) {
  FReached.insert(&object);
  FOnReached(object);
  return Frame{&object, References(object), 0};
}

// With A referring to B and C, and B back to A, the reached calls come as A, B, C and the
// completed calls as B, C, A.
void TkvPDWriteOrder::Walk(TkvPDBaseObject& root) {
  if (Reached(root) || !Writable(root)) return;
  std::vector<Frame> stack;
  stack.push_back(Enter(root));
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.Next == top.References.size()) {
      TkvPDBaseObject* done = top.Object;
      stack.pop_back();
      FOnCompleted(*done);
      continue;
    }
    // Next moves on before the push, which may reallocate the stack and leave top dangling.
    TkvPDBaseObject* target = FDoc.GetObject(top.References[top.Next++]);
    if (target && !Reached(*target) && Writable(*target)) stack.push_back(Enter(*target));
  }
}
