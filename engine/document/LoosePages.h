#pragma once

#include <cstdint>
#include <vector>

class TkvPDBaseDoc;
class TkvPDDictionary;

// At most this many objects are looked at.
constexpr int32_t kMaxLoosePageScan = 1 << 18;

// The object numbers of the objects typed /Page, in the order they stand in the file (an
// object in an object stream where its stream stands): the pages of a file whose page
// tree is lost. Objects that cannot be read are passed over.
std::vector<int32_t> LoosePages(TkvPDBaseDoc& document);

// The /Parent chain above a page, its top first; cut at a loop or past maxDepth nodes.
std::vector<TkvPDDictionary*> ParentChain(TkvPDDictionary& page, int maxDepth);
