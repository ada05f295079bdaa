// The table of built-in modifier kinds that CModifier::InitDefinitions creates.
#pragma once

#include <cstdint>

inline constexpr int32_t NO_OF_BUILT_IN_MODIFIER_KINDS = 86;

// One built-in kind; every built-in kind is additive.
struct SBuiltInModifierKind
{
    char const* m_pKeyword;
    char const* m_pKey;
    bool m_bPercent;
    bool m_bGoodWhenPositive;
};

// NO_OF_BUILT_IN_MODIFIER_KINDS entries in index order.
SBuiltInModifierKind const* GetBuiltInModifierKinds();
