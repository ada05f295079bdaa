// An identified object as a save holds it, for the identity tests.
#pragma once

#include "engine/core/text.h"
#include "engine/data/id.h"

namespace idfixture
{
class CSavedThing : public CReferenceObject
{
public:
    CSavedThing() = default;
    explicit CSavedThing(CID const& Id)
        : CReferenceObject(Id, CString())
    {
    }
};
} // namespace idfixture
