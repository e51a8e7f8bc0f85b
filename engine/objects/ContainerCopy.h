#pragma once

#include <memory>
#include <vector>

#include "objects/PDBaseObject.h"

class TkvPDObjectLookup;
class TkvPDIndirectRef;

// A new object of the same kind as source, assigned from it; arrays and dictionaries
// are created for doc. This is the deep copy that Assign of containers makes.
std::unique_ptr<TkvPDBaseObject> DeepCopyFor(const TkvPDBaseObject& source, TkvPDObjectLookup* doc);

// The reference itself, or the references inside a directly contained container.
void CollectRefsOf(TkvPDBaseObject* value, std::vector<TkvPDIndirectRef*>& list);

// value with an indirect reference followed through doc (nullptr when missing).
TkvPDBaseObject* FollowRef(TkvPDBaseObject* value, TkvPDObjectLookup* doc);
