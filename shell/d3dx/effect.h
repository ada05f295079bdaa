// D3DX effects and effect pools over GLSL: cached parameter values, shared parameters, textures bound to samplers, and passes as linked programs with render states.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/d3d9/effectcontrol.h"
#include "shell/d3d9/iunknownimp.h"
#include "shell/d3dx/d3dx9.h"
#include "shell/d3dx/effectdialect.h"
#include "shell/d3dx/effectsource.h"

namespace Mvask
{
class IDirect3DDeviceImp;
class ID3DXEffectImp;

enum QORNShaderParameterType : int32_t
{
    kShaderInteger = 0,
    kShaderFloat = 1,
    kShaderFloat3 = 2,
    kShaderFloat4 = 3,
    kShaderMatrix = 4,
    kShaderNoValue = 5,
    kShaderRaw = 6,
};
// Bytes of a value of each kind; the raw kind takes the caller's length.
extern uint32_t const QORNShaderParameterTypeSizes[7];

// One parameter's value as last set, and where it goes.
class QORN_CachedShaderParameter
{
public:
    // The declared uniform the value goes to; null for a pool's shared parent
    // and for a name no declaration of the effect names.
    explicit QORN_CachedShaderParameter(SEffectParameter const* pDeclared) : m_pDeclared(pDeclared) {}
    ~QORN_CachedShaderParameter();
    QORN_CachedShaderParameter(QORN_CachedShaderParameter const&) = delete;
    QORN_CachedShaderParameter& operator=(QORN_CachedShaderParameter const&) = delete;

    // Caches the value (and gives it to every child); the version moves on
    // only when the bytes differ from the cached ones.
    void Set(void const* pData, QORNShaderParameterType eType, uint32_t nBytes);
    // Sends the value to the uniform at the location, by its declared type.
    void Upload(GLint nLocation) const;
    void ConnectToSharedParam(QORN_CachedShaderParameter* pParent);
    QORN_CachedShaderParameter* MakeChildConnectedToParam(SEffectParameter const* pDeclared);

    QORNShaderParameterType GetType() const { return m_eType; }
    // 0 until a value is set; grows with every change.
    uint32_t GetVersion() const { return m_nVersion; }
    std::vector<uint8_t> const& GetBuffer() const { return m_Buffer; }
    SEffectParameter const* GetDeclared() const { return m_pDeclared; }
    QORN_CachedShaderParameter* GetParent() const { return m_pParent; }
    std::vector<QORN_CachedShaderParameter*> const& GetChildren() const { return m_Children; }

private:
    QORNShaderParameterType m_eType = kShaderNoValue;
    uint32_t m_nVersion = 0;
    std::vector<uint8_t> m_Buffer;
    std::vector<QORN_CachedShaderParameter*> m_Children;
    QORN_CachedShaderParameter* m_pParent = nullptr;
    SEffectParameter const* m_pDeclared;
};

class ID3DXEffectPoolImp final : public ID3DXEffectPool, public IUnknownImp
{
public:
    ID3DXEffectPoolImp() = default;
    ~ID3DXEffectPoolImp() override;

    MVASK_IUNKNOWN_METHODS

    QORN_CachedShaderParameter* GetSharedVariable(std::string const& Name) const;
    void ConnectSharedVariable(ID3DXEffectImp* pEffect, std::string const& Name);

private:
    std::map<std::string, std::unique_ptr<QORN_CachedShaderParameter>> m_SharedVariables;
};

class ID3DXEffectImp final : public ID3DXEffect, public IUnknownImp, public dxEffectControl
{
public:
    // The pool every effect made without one shares; it lives to the end.
    static ID3DXEffectPoolImp* mZeroPool;

    // Reads and compiles the source; Succeeded() tells whether it compiled,
    // and GetErrors() holds the messages when it did not.
    ID3DXEffectImp(IDirect3DDevice9* pDevice, char const* pSource, size_t nLength, ID3DXEffectPool* pPool);
    ~ID3DXEffectImp() override;

    bool Succeeded() const { return m_bCompiled; }
    std::string const& GetErrors() const { return m_Errors; }

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDesc(D3DXEFFECT_DESC* pDesc) override;
    HRESULT GetParameterDesc(D3DXHANDLE hParameter, D3DXPARAMETER_DESC* pDesc) override;
    HRESULT GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc) override;
    HRESULT GetPassDesc(D3DXHANDLE hPass, D3DXPASS_DESC* pDesc) override;
    HRESULT GetFunctionDesc(D3DXHANDLE, D3DXFUNCTION_DESC*) override { return 0; }
    D3DXHANDLE GetParameter(D3DXHANDLE hParameter, UINT Index) override;
    D3DXHANDLE GetParameterByName(D3DXHANDLE hParameter, LPCSTR pName) override;
    D3DXHANDLE GetParameterBySemantic(D3DXHANDLE, LPCSTR) override { return nullptr; }
    D3DXHANDLE GetParameterElement(D3DXHANDLE, UINT) override { return nullptr; }
    D3DXHANDLE GetTechnique(UINT Index) override;
    D3DXHANDLE GetTechniqueByName(LPCSTR pName) override;
    D3DXHANDLE GetPass(D3DXHANDLE hTechnique, UINT Index) override;
    D3DXHANDLE GetPassByName(D3DXHANDLE, LPCSTR) override { return nullptr; }
    D3DXHANDLE GetFunction(UINT) override { return nullptr; }
    D3DXHANDLE GetFunctionByName(LPCSTR) override { return nullptr; }
    D3DXHANDLE GetAnnotation(D3DXHANDLE, UINT) override { return nullptr; }
    D3DXHANDLE GetAnnotationByName(D3DXHANDLE, LPCSTR) override { return nullptr; }
    HRESULT SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes) override;
    HRESULT GetValue(D3DXHANDLE, LPVOID, UINT) override { return 0; }
    HRESULT SetBool(D3DXHANDLE hParameter, BOOL b) override;
    HRESULT GetBool(D3DXHANDLE, BOOL*) override { return 0; }
    HRESULT SetBoolArray(D3DXHANDLE, BOOL const*, UINT) override { return 0; }
    HRESULT GetBoolArray(D3DXHANDLE, BOOL*, UINT) override { return 0; }
    HRESULT SetInt(D3DXHANDLE hParameter, INT n) override;
    HRESULT GetInt(D3DXHANDLE, INT*) override { return 0; }
    HRESULT SetIntArray(D3DXHANDLE, INT const*, UINT) override { return 0; }
    HRESULT GetIntArray(D3DXHANDLE, INT*, UINT) override { return 0; }
    HRESULT SetFloat(D3DXHANDLE hParameter, FLOAT f) override;
    HRESULT GetFloat(D3DXHANDLE, FLOAT*) override { return 0; }
    HRESULT SetFloatArray(D3DXHANDLE, FLOAT const*, UINT) override { return 0; }
    HRESULT GetFloatArray(D3DXHANDLE, FLOAT*, UINT) override { return 0; }
    HRESULT SetVector(D3DXHANDLE hParameter, D3DXVECTOR4 const* pVector) override;
    HRESULT GetVector(D3DXHANDLE, D3DXVECTOR4*) override { return 0; }
    HRESULT SetVectorArray(D3DXHANDLE, D3DXVECTOR4 const*, UINT) override { return 0; }
    HRESULT GetVectorArray(D3DXHANDLE, D3DXVECTOR4*, UINT) override { return 0; }
    HRESULT SetMatrix(D3DXHANDLE hParameter, D3DXMATRIX const* pMatrix) override;
    HRESULT GetMatrix(D3DXHANDLE, D3DXMATRIX*) override { return 0; }
    HRESULT SetMatrixArray(D3DXHANDLE, D3DXMATRIX const*, UINT) override { return 0; }
    HRESULT GetMatrixArray(D3DXHANDLE, D3DXMATRIX*, UINT) override { return 0; }
    HRESULT SetMatrixPointerArray(D3DXHANDLE, D3DXMATRIX const**, UINT) override { return 0; }
    HRESULT GetMatrixPointerArray(D3DXHANDLE, D3DXMATRIX**, UINT) override { return 0; }
    HRESULT SetMatrixTranspose(D3DXHANDLE, D3DXMATRIX const*) override { return 0; }
    HRESULT GetMatrixTranspose(D3DXHANDLE, D3DXMATRIX*) override { return 0; }
    HRESULT SetMatrixTransposeArray(D3DXHANDLE, D3DXMATRIX const*, UINT) override { return 0; }
    HRESULT GetMatrixTransposeArray(D3DXHANDLE, D3DXMATRIX*, UINT) override { return 0; }
    HRESULT SetMatrixTransposePointerArray(D3DXHANDLE, D3DXMATRIX const**, UINT) override { return 0; }
    HRESULT GetMatrixTransposePointerArray(D3DXHANDLE, D3DXMATRIX**, UINT) override { return 0; }
    HRESULT SetString(D3DXHANDLE, LPCSTR) override { return 0; }
    HRESULT GetString(D3DXHANDLE, LPCSTR*) override { return 0; }
    HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetTexture(D3DXHANDLE, IDirect3DBaseTexture9**) override { return 0; }
    HRESULT GetPixelShader(D3DXHANDLE, IDirect3DPixelShader9**) override { return 0; }
    HRESULT GetVertexShader(D3DXHANDLE, IDirect3DVertexShader9**) override { return 0; }
    HRESULT SetArrayRange(D3DXHANDLE, UINT, UINT) override { return 0; }

    HRESULT GetPool(ID3DXEffectPool**) override { return 0; }
    HRESULT SetTechnique(D3DXHANDLE hTechnique) override;
    D3DXHANDLE GetCurrentTechnique() override { return nullptr; }
    HRESULT ValidateTechnique(D3DXHANDLE) override { return 0; }
    HRESULT FindNextValidTechnique(D3DXHANDLE hTechnique, D3DXHANDLE* pTechnique) override;
    BOOL IsParameterUsed(D3DXHANDLE, D3DXHANDLE) override { return 0; }
    HRESULT Begin(UINT* pPasses, DWORD Flags) override;
    HRESULT BeginPass(UINT Pass) override;
    HRESULT CommitChanges() override;
    HRESULT EndPass() override;
    HRESULT End() override;
    HRESULT Pass(UINT Pass) override { return BeginPass(Pass); }
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    HRESULT OnLostDevice() override { return 0; }
    HRESULT OnResetDevice() override { return 0; }
    HRESULT SetStateManager(ID3DXEffectStateManager*) override { return 0; }
    HRESULT GetStateManager(ID3DXEffectStateManager**) override { return 0; }
    HRESULT BeginParameterBlock() override { return 0; }
    D3DXHANDLE EndParameterBlock() override { return nullptr; }
    HRESULT ApplyParameterBlock(D3DXHANDLE) override { return 0; }
    HRESULT CloneEffect(IDirect3DDevice9*, ID3DXEffect**) override { return 0; }

    // dxEffectControl: the device's fixed-function drawing steps around the pass.
    void Pause() override;
    void Resume() override;

    // Used by the pool.
    void StoreParameter(std::string const& Name, QORN_CachedShaderParameter* pParameter);
    SEffectParameter const* FindDeclared(std::string const& Name) const { return m_Source.FindParameter(Name); }

    // What the source analysis found (for tests and the log).
    EffectSamplerMap const& GetSamplers() const { return m_Samplers; }
    EffectProgramSamplerMap const& GetProgramSamplers() const { return m_ProgramSamplers; }
    std::map<std::string, QORN_CachedShaderParameter*> const& GetParameters() const { return m_Parameters; }
    char const* GetName() const { return m_Name; }
    // The GL program of a pass, 0 without one.
    GLuint GetPassProgram(D3DXHANDLE hPass) const;

private:
    struct SUniform
    {
        GLint m_nLocation = -1;
        uint32_t m_nSentVersion = 0;
    };
    // One pass compiled: its program and what each uniform last received.
    struct SPassProgram
    {
        GLuint m_nProgram = 0;
        bool m_bLinked = false;
        std::map<std::string, SUniform> m_Uniforms;
    };

    void Compile(std::string const& CompileCopy);
    GLuint CompileStage(std::string const& Entry, bool bVertex);
    void Fail(std::string const& What, std::string const& Log);
    SEffectTechnique* ResolveTechnique(D3DXHANDLE hTechnique) const;
    QORN_CachedShaderParameter* Resolve(D3DXHANDLE hParameter);
    HRESULT Store(D3DXHANDLE hParameter, void const* pData, QORNShaderParameterType eType, uint32_t nBytes);
    SUniform& UniformOf(SPassProgram& Program, std::string const& Name);
    void BeginCurrentPass();
    bool BindSamplers(SEffectPass const& Pass, SPassProgram& Program);
    void ApplyStates(SEffectPass const& Pass);
    void RestoreStates();
    void ResetPass();

    IDirect3DDevice9* m_pDevice;
    char m_Name[1024] = {};
    ID3DXEffectPoolImp* m_pPool;
    bool m_bCompiled = false;
    std::string m_Errors;
    SEffectSource m_Source;
    SEffectTechnique* m_pCurrentTechnique = nullptr;
    int32_t m_nCurrentPassIndex = -1;
    SEffectPass* m_pCurrentPass = nullptr;
    bool m_bPassHasPrograms = false;
    std::map<std::string, IDirect3DBaseTexture9*> m_Textures;
    EffectSamplerMap m_Samplers;
    EffectProgramSamplerMap m_ProgramSamplers;
    std::map<std::string, QORN_CachedShaderParameter*> m_Parameters;
    std::map<SEffectPass const*, SPassProgram> m_Programs;
    std::map<std::pair<std::string, bool>, GLuint> m_Shaders;
    // Render states a pass replaced, with the values to put back.
    std::vector<std::pair<uint32_t, DWORD>> m_SavedStates;
};

// The path of the effect file being read, or null.
extern char const* gDebugEffectName;
} // namespace Mvask
