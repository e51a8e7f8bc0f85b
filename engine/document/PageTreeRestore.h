#pragma once

class TkvPDBaseDoc;
class TkvPDDictionary;

// Gives a catalog without a page tree (no /Pages, or one that is no dictionary) a tree
// again, so that a full save, which writes what the catalog leads to, keeps the pages:
// the root the loose pages (TkvPDBaseDoc::LoosePages) still hang from through /Parent when they all
// hang from the same one, else, when none hangs from any, a new /Pages node listing them
// in file order. Returns the node now set as the catalog's /Pages; nullptr, with nothing
// changed, when there are no loose pages or they hang from different roots.
TkvPDDictionary* RestorePageTree(TkvPDBaseDoc& document);
