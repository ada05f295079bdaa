// The published D3DX 9 effect, font, sprite and line interfaces and their types, in their published method order.
#pragma once

#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/d3dxbuffer.h"

using D3DXHANDLE = char const*;
using LPCVOID = void const*;
using LPVOID = void*;
using WCHAR = wchar_t;
using LPCWSTR = WCHAR const*;
using FLOAT = float;

// A name and definition pair; pDefines points at an array of these.
struct D3DXMACRO
{
    LPCSTR Name;
    LPCSTR Definition;
};
struct ID3DXInclude;
struct ID3DXEffectStateManager;
struct ID3DXSprite;
struct TEXTMETRICA;
struct TEXTMETRICW;
struct D3DXFONT_DESCW;

// The fixed 32-bit underlying type keeps Class and Type four bytes wide inside D3DXPARAMETER_DESC.
enum D3DXPARAMETER_CLASS : uint32_t
{
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};

// Every value is given explicitly, so inserting a name cannot renumber the ones after it.
enum D3DXPARAMETER_TYPE : uint32_t
{
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5,
    D3DXPT_TEXTURE1D = 6,
    D3DXPT_TEXTURE2D = 7,
    D3DXPT_TEXTURE3D = 8,
    D3DXPT_TEXTURECUBE = 9,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER1D = 11,
    D3DXPT_SAMPLER2D = 12,
    D3DXPT_SAMPLER3D = 13,
    D3DXPT_SAMPLERCUBE = 14,
};

// Distinct bits, combinable in D3DXPARAMETER_DESC::Flags.
constexpr DWORD D3DX_PARAMETER_SHARED = 1;
constexpr DWORD D3DX_PARAMETER_LITERAL = 2;

struct D3DXEFFECT_DESC
{
    LPCSTR Creator;
    UINT Parameters;
    UINT Techniques;
    UINT Functions;
};

// Field order and sizes make up the struct's layout, so none may be reordered.
struct D3DXPARAMETER_DESC
{
    LPCSTR Name;
    LPCSTR Semantic;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT Annotations;
    UINT StructMembers;
    DWORD Flags;
    UINT Bytes;
};

struct D3DXTECHNIQUE_DESC
{
    LPCSTR Name;
    UINT Passes;
    UINT Annotations;
};

// The two shader pointers are read-only DWORD streams.
struct D3DXPASS_DESC
{
    LPCSTR Name;
    UINT Annotations;
    DWORD const* pVertexShaderFunction;
    DWORD const* pPixelShaderFunction;
};

struct D3DXFUNCTION_DESC
{
    LPCSTR Name;
    UINT Annotations;
};

// Has no methods beyond IUnknown's. It is passed only as a pool handle, and its protected
// destructor forces release through IUnknown.
struct ID3DXEffectPool : public IUnknown
{
protected:
    ~ID3DXEffectPool() = default;
};

// Handles are plain char pointers passed through unchanged. Slot order follows IUnknown's three,
// so moving any method here shifts every slot after it, including those of ID3DXEffect.
struct ID3DXBaseEffect : public IUnknown
{
    virtual HRESULT GetDesc(D3DXEFFECT_DESC* pDesc) = 0;
    virtual HRESULT GetParameterDesc(D3DXHANDLE hParameter, D3DXPARAMETER_DESC* pDesc) = 0;
    virtual HRESULT GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc) = 0;
    virtual HRESULT GetPassDesc(D3DXHANDLE hPass, D3DXPASS_DESC* pDesc) = 0;
    virtual HRESULT GetFunctionDesc(D3DXHANDLE hShader, D3DXFUNCTION_DESC* pDesc) = 0;
    // The first argument is a parent handle; the index counts within that parent.
    virtual D3DXHANDLE GetParameter(D3DXHANDLE hParameter, UINT Index) = 0;
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) = 0;
    virtual D3DXHANDLE GetParameterBySemantic(D3DXHANDLE hParameter, LPCSTR pSemantic) = 0;
    virtual D3DXHANDLE GetParameterElement(D3DXHANDLE hParameter, UINT Index) = 0;
    virtual D3DXHANDLE GetTechnique(UINT Index) = 0;
    virtual D3DXHANDLE GetTechniqueByName(LPCSTR pName) = 0;
    virtual D3DXHANDLE GetPass(D3DXHANDLE hTechnique, UINT Index) = 0;
    virtual D3DXHANDLE GetPassByName(D3DXHANDLE hTechnique, LPCSTR pName) = 0;
    virtual D3DXHANDLE GetFunction(UINT Index) = 0;
    virtual D3DXHANDLE GetFunctionByName(LPCSTR pName) = 0;
    virtual D3DXHANDLE GetAnnotation(D3DXHANDLE hObject, UINT Index) = 0;
    virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE hObject, LPCSTR pName) = 0;
    // The byte count bounds the copy in both directions.
    virtual HRESULT SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) = 0;
    virtual HRESULT GetValue(D3DXHANDLE hParameter, LPVOID pData, UINT Bytes) = 0;
    virtual HRESULT SetBool(D3DXHANDLE hParameter, BOOL b) = 0;
    virtual HRESULT GetBool(D3DXHANDLE hParameter, BOOL* pb) = 0;
    virtual HRESULT SetBoolArray(D3DXHANDLE hParameter, BOOL const* pb, UINT Count) = 0;
    virtual HRESULT GetBoolArray(D3DXHANDLE hParameter, BOOL* pb, UINT Count) = 0;
    virtual HRESULT SetInt(D3DXHANDLE hParameter, INT n) = 0;
    virtual HRESULT GetInt(D3DXHANDLE hParameter, INT* pn) = 0;
    virtual HRESULT SetIntArray(D3DXHANDLE hParameter, INT const* pn, UINT Count) = 0;
    virtual HRESULT GetIntArray(D3DXHANDLE hParameter, INT* pn, UINT Count) = 0;
    virtual HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) = 0;
    virtual HRESULT GetFloat(D3DXHANDLE hParameter, FLOAT* pf) = 0;
    virtual HRESULT SetFloatArray(D3DXHANDLE hParameter, FLOAT const* pf, UINT Count) = 0;
    virtual HRESULT GetFloatArray(D3DXHANDLE hParameter, FLOAT* pf, UINT Count) = 0;
    virtual HRESULT SetVector(D3DXHANDLE hParameter, D3DXVECTOR4 const* pVector) = 0;
    virtual HRESULT GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) = 0;
    virtual HRESULT SetVectorArray(D3DXHANDLE hParameter, D3DXVECTOR4 const* pVector, UINT Count) = 0;
    virtual HRESULT GetVectorArray(D3DXHANDLE hParameter, D3DXVECTOR4* pVector, UINT Count) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE hParameter, D3DXMATRIX const* pMatrix) = 0;
    virtual HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT SetMatrixArray(D3DXHANDLE hParameter, D3DXMATRIX const* pMatrix, UINT Count) = 0;
    virtual HRESULT GetMatrixArray(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix, UINT Count) = 0;
    // Unlike SetMatrixArray, this takes an array of pointers, one per matrix.
    virtual HRESULT SetMatrixPointerArray(D3DXHANDLE hParameter, D3DXMATRIX const** ppMatrix, UINT Count) = 0;
    virtual HRESULT GetMatrixPointerArray(D3DXHANDLE hParameter, D3DXMATRIX** ppMatrix, UINT Count) = 0;
    virtual HRESULT SetMatrixTranspose(D3DXHANDLE hParameter, D3DXMATRIX const* pMatrix) = 0;
    virtual HRESULT GetMatrixTranspose(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT SetMatrixTransposeArray(D3DXHANDLE hParameter, D3DXMATRIX const* pMatrix, UINT Count) = 0;
    virtual HRESULT GetMatrixTransposeArray(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix, UINT Count) = 0;
    virtual HRESULT SetMatrixTransposePointerArray(D3DXHANDLE hParameter, D3DXMATRIX const** ppMatrix,
                                                   UINT Count) = 0;
    virtual HRESULT GetMatrixTransposePointerArray(D3DXHANDLE hParameter, D3DXMATRIX** ppMatrix, UINT Count) = 0;
    virtual HRESULT SetString(D3DXHANDLE hParameter, LPCSTR pString) = 0;
    virtual HRESULT GetString(D3DXHANDLE hParameter, LPCSTR* ppString) = 0;
    virtual HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT GetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9** ppTexture) = 0;
    virtual HRESULT GetPixelShader(D3DXHANDLE hParameter, IDirect3DPixelShader9** ppPShader) = 0;
    virtual HRESULT GetVertexShader(D3DXHANDLE hParameter, IDirect3DVertexShader9** ppVShader) = 0;
    // The last slot of the base interface; ID3DXEffect's slots start straight after it.
    virtual HRESULT SetArrayRange(D3DXHANDLE hParameter, UINT uStart, UINT uEnd) = 0;

protected:
    ~ID3DXBaseEffect() = default;
};

// Its slots continue after ID3DXBaseEffect's, so neither interface's methods may be reordered.
struct ID3DXEffect : public ID3DXBaseEffect
{
    virtual HRESULT GetPool(ID3DXEffectPool** ppPool) = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE hTechnique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    virtual HRESULT ValidateTechnique(D3DXHANDLE hTechnique) = 0;
    virtual HRESULT FindNextValidTechnique(D3DXHANDLE hTechnique, D3DXHANDLE* pTechnique) = 0;
    virtual BOOL IsParameterUsed(D3DXHANDLE hParameter, D3DXHANDLE hTechnique) = 0;
    // Begin reports the pass count. Passes then run between BeginPass and EndPass, closed by End.
    virtual HRESULT Begin(UINT* pPasses, DWORD Flags) = 0;
    virtual HRESULT BeginPass(UINT Pass) = 0;
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
    // The same as BeginPass.
    virtual HRESULT Pass(UINT Pass) = 0;
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
    virtual HRESULT SetStateManager(ID3DXEffectStateManager* pManager) = 0;
    virtual HRESULT GetStateManager(ID3DXEffectStateManager** ppManager) = 0;
    virtual HRESULT BeginParameterBlock() = 0;
    virtual D3DXHANDLE EndParameterBlock() = 0;
    virtual HRESULT ApplyParameterBlock(D3DXHANDLE hParameterBlock) = 0;
    // The clone goes on the given device; the result comes back through ppEffect.
    virtual HRESULT CloneEffect(IDirect3DDevice9* pDevice, ID3DXEffect** ppEffect) = 0;

protected:
    ~ID3DXEffect() = default;
};

// Free factory functions. Each returns its object through the last interface pointer, and the
// effect functions also report compilation errors through ppCompilationErrors.
HRESULT D3DXCreateEffectPool(ID3DXEffectPool** ppPool);
HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataLen, D3DXMACRO const* pDefines,
                         ID3DXInclude* pInclude, DWORD Flags, ID3DXEffectPool* pPool, ID3DXEffect** ppEffect,
                         ID3DXBuffer** ppCompilationErrors);
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, D3DXMACRO const* pDefines,
                                  ID3DXInclude* pInclude, DWORD Flags, ID3DXEffectPool* pPool,
                                  ID3DXEffect** ppEffect, ID3DXBuffer** ppCompilationErrors);

// Draw takes 2-D points. DrawTransform takes 3-D points and a matrix applied to them.
struct ID3DXLine : public IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT Begin() = 0;
    virtual HRESULT Draw(D3DXVECTOR2 const* pVertexList, DWORD dwVertexListCount, D3DCOLOR Color) = 0;
    virtual HRESULT DrawTransform(D3DXVECTOR3 const* pVertexList, DWORD dwVertexListCount,
                                  D3DXMATRIX const* pTransform, D3DCOLOR Color) = 0;
    virtual HRESULT SetPattern(DWORD dwPattern) = 0;
    virtual DWORD GetPattern() = 0;
    virtual HRESULT SetPatternScale(FLOAT fPatternScale) = 0;
    virtual FLOAT GetPatternScale() = 0;
    virtual HRESULT SetWidth(FLOAT fWidth) = 0;
    virtual FLOAT GetWidth() = 0;
    virtual HRESULT SetAntialias(BOOL bAntialias) = 0;
    virtual BOOL GetAntialias() = 0;
    virtual HRESULT SetGLLines(BOOL bGLLines) = 0;
    virtual BOOL GetGLLines() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

protected:
    ~ID3DXLine() = default;
};

HRESULT D3DXCreateLine(IDirect3DDevice9* pDevice, ID3DXLine** ppLine);

// The face name is an inline array of 32 chars, so a copy of the struct carries the name with it.
struct D3DXFONT_DESCA
{
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    char FaceName[32];
};

// The A and W methods are pairs taking narrow and wide text, and each pair keeps its slot order.
struct ID3DXFont : public IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT GetDescA(D3DXFONT_DESCA* pDesc) = 0;
    virtual HRESULT GetDescW(D3DXFONT_DESCW* pDesc) = 0;
    virtual BOOL GetTextMetricsA(TEXTMETRICA* pTextMetrics) = 0;
    virtual BOOL GetTextMetricsW(TEXTMETRICW* pTextMetrics) = 0;
    virtual HDC GetDC() = 0;
    virtual HRESULT GetGlyphData(UINT Glyph, IDirect3DTexture9** ppTexture, RECT* pBlackBox, POINT* pCellInc) = 0;
    virtual HRESULT PreloadCharacters(UINT First, UINT Last) = 0;
    virtual HRESULT PreloadGlyphs(UINT First, UINT Last) = 0;
    virtual HRESULT PreloadTextA(LPCSTR pString, INT Count) = 0;
    virtual HRESULT PreloadTextW(LPCWSTR pString, INT Count) = 0;
    // Count bounds how many characters of pString are drawn, and pRect gives the rectangle the
    // text is laid out in.
    virtual INT DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, RECT* pRect, DWORD Format,
                          D3DCOLOR Color) = 0;
    virtual INT DrawTextW(ID3DXSprite* pSprite, LPCWSTR pString, INT Count, RECT* pRect, DWORD Format,
                          D3DCOLOR Color) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

protected:
    ~ID3DXFont() = default;
};

// CharSet, OutputPrecision, Quality and PitchAndFamily arrive as DWORDs here but are BYTE fields
// in D3DXFONT_DESCA.
HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic,
                        DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily,
                        LPCSTR pFaceName, ID3DXFont** ppFont);
HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* pDevice, D3DXFONT_DESCA const* pDesc, ID3DXFont** ppFont);

// Separate bits that are ORed together into the Flags passed to ID3DXSprite::Begin.
constexpr DWORD D3DXSPRITE_OBJECTSPACE = 0x4;
constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x10;

struct ID3DXSprite : public IUnknown
{
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT GetTransform(D3DXMATRIX* pTransform) = 0;
    virtual HRESULT SetTransform(D3DXMATRIX const* pTransform) = 0;
    virtual HRESULT SetWorldViewRH(D3DXMATRIX const* pWorld, D3DXMATRIX const* pView) = 0;
    virtual HRESULT SetWorldViewLH(D3DXMATRIX const* pWorld, D3DXMATRIX const* pView) = 0;
    virtual HRESULT Begin(DWORD Flags) = 0;
    // The centre and position are optional pointers to 3-D vectors, and the colour is a packed
    // D3DCOLOR.
    virtual HRESULT Draw(IDirect3DTexture9* pTexture, RECT const* pSrcRect, D3DXVECTOR3 const* pCenter,
                         D3DXVECTOR3 const* pPosition, D3DCOLOR Color) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

protected:
    ~ID3DXSprite() = default;
};

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite);
