#pragma once

#include <QByteArray>

// The shape of a binary property list ("bplist00"), read from its trailer, offset table and
// container entries only, without recursion and without building it: how many objects it
// holds, how deep its containers nest from the top object, and how many nodes it unfolds to
// when every reference becomes a node of its own (as a parser builds it).
namespace korv::presets {

struct PlistBounds {
    int objects;  // objects in the offset table
    int depth;    // levels from the top object down to a leaf, the top object being 1
    int nodes;    // nodes of the unfolded tree
};

// True when the bytes are a well-formed binary property list within every bound: each object
// lies inside the object area, each reference names an object of the table, no container
// refers back to itself through its entries, and a container's count is no larger than the
// bound on objects. False for anything else, before any parser sees it.
bool hasPlistShapeWithin(const QByteArray& bytes, const PlistBounds& bounds);

}  // namespace korv::presets
