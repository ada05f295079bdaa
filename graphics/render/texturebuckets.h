// Texture buckets: one frame's opaque render blocks grouped by texture slot, so textures change as seldom as possible.
#pragma once

#include <deque>
#include <map>
#include <utility>

class CGraphicalObject;

// Filled by the 3D pass with a render block's texture slot as key and its
// number as value; drawn bucket by bucket in ascending key, each bucket in
// the order it was filled. Objects are not owned.
class CDynamicTextureBuckets
{
public:
    using SBucketObject = std::pair<CGraphicalObject*, unsigned int>;
    struct Bucket
    {
        std::deque<SBucketObject> Objects;
    };

    CDynamicTextureBuckets() = default;
    virtual ~CDynamicTextureBuckets() = default;

    // Appends to the key's bucket, made when the key is new.
    void Bucketing(unsigned int nKey, CGraphicalObject* pObject, unsigned int nValue)
    {
        m_Buckets[static_cast<int>(nKey)].Objects.emplace_back(pObject, nValue);
    }
    std::map<int, Bucket> const& GetBuckets() const { return m_Buckets; }

private:
    std::map<int, Bucket> m_Buckets;
};
