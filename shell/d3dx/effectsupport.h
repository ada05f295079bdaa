// Helpers shared by the effect's sources: uniform types, pass-state values and GL logs.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>

#include "shell/d3dx/d3dx9.h"

namespace Mvask
{
// What a GLSL type of a parameter is to Direct3D.
struct SUniformShapeDesc
{
    bool m_bKnown = false;
    D3DXPARAMETER_CLASS m_eClass = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE m_eType = D3DXPT_FLOAT;
    UINT m_nRows = 0;
    UINT m_nColumns = 0;
};
SUniformShapeDesc DescribeUniformType(std::string const& Type);

// The render state and value of a pass assignment ("SrcBlend", "SrcAlpha");
// false for a state the passes do not set or a value it does not take.
bool EffectStateValue(std::string const& Name, std::string const& Text, uint32_t& nState, uint32_t& nValue);

// The info log of a shader or a program.
std::string ReadLog(GLuint nObject, bool bProgram);
} // namespace Mvask
