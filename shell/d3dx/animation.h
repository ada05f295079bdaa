// The D3DX animation controller and animation sets: valid objects that hold no animation.
#pragma once

#include "shell/d3d9/iunknownimp.h"

// Declared only; these types appear here just as pointers.
struct ID3DXBuffer;
struct ID3DXAnimationSet;
struct D3DXFRAME;

using D3DXEVENTHANDLE = DWORD;
using D3DXPRIORITY_TYPE = DWORD;
using D3DXTRANSITION_TYPE = DWORD;
using D3DXEVENT_TYPE = DWORD;
using D3DXPLAYBACK_TYPE = DWORD;

// Describes one track. No method in this file reads or fills it.
struct D3DXTRACK_DESC
{
    D3DXPRIORITY_TYPE Priority;
    float Weight;
    float Speed;
    double Position;
    BOOL Enable;
};

struct D3DXEVENT_DESC
{
    D3DXEVENT_TYPE Type;
    UINT Track;
    double StartTime;
    double Duration;
    D3DXTRANSITION_TYPE Transition;
    float Value;
};

// One key: a time paired with a value.
struct D3DXKEY_VECTOR3
{
    float Time;
    D3DXVECTOR3 Value;
};

struct D3DXKEY_QUATERNION
{
    float Time;
    D3DXQUATERNION Value;
};

// The callback data is an untyped pointer that is carried along and never dereferenced here.
struct D3DXKEY_CALLBACK
{
    float Time;
    void* pCallbackData;
};

// Not an IUnknown. Its protected non-virtual destructor stops deletion through this interface, so
// whoever passes a handler keeps ownership of it.
struct ID3DXAnimationCallbackHandler
{
    virtual HRESULT HandleCallback(UINT Track, void* pCallbackData) = 0;

protected:
    ~ID3DXAnimationCallbackHandler() = default;
};

// Methods are virtual slots in declaration order after IUnknown's. Reordering or inserting one
// shifts every later slot seen by callers built against this layout. The protected destructor
// forces release through IUnknown.
struct ID3DXAnimationSet : public IUnknown
{
    virtual char const* GetName() = 0;
    virtual double GetPeriod() = 0;
    virtual double GetPeriodicPosition(double Position) = 0;
    virtual UINT GetNumAnimations() = 0;
    virtual HRESULT GetAnimationNameByIndex(UINT Index, char const** ppName) = 0;
    virtual HRESULT GetAnimationIndexByName(char const* pName, UINT* pIndex) = 0;
    virtual HRESULT GetSRT(double PeriodicPosition, UINT Animation, D3DXVECTOR3* pScale,
                           D3DXQUATERNION* pRotation, D3DXVECTOR3* pTranslation) = 0;
    virtual HRESULT GetCallback(double Position, DWORD Flags, double* pCallbackPosition,
                                void** ppCallbackData) = 0;

protected:
    ~ID3DXAnimationSet() = default;
};

// The same slot-order rule applies here: adding or moving a method changes every later slot.
struct ID3DXAnimationController : public IUnknown
{
    virtual UINT GetMaxNumAnimationOutputs() = 0;
    virtual UINT GetMaxNumAnimationSets() = 0;
    virtual UINT GetMaxNumTracks() = 0;
    virtual UINT GetMaxNumEvents() = 0;
    virtual HRESULT RegisterAnimationOutput(char const* pName, D3DXMATRIX* pMatrix, D3DXVECTOR3* pScale,
                                            D3DXQUATERNION* pRotation, D3DXVECTOR3* pTranslation) = 0;
    virtual HRESULT RegisterAnimationSet(ID3DXAnimationSet* pAnimSet) = 0;
    virtual HRESULT UnregisterAnimationSet(ID3DXAnimationSet* pAnimSet) = 0;
    virtual UINT GetNumAnimationSets() = 0;
    virtual HRESULT GetAnimationSet(UINT Index, ID3DXAnimationSet** ppAnimationSet) = 0;
    virtual HRESULT GetAnimationSetByName(char const* szName, ID3DXAnimationSet** ppAnimationSet) = 0;
    virtual HRESULT AdvanceTime(double TimeDelta, ID3DXAnimationCallbackHandler* pCallbackHandler) = 0;
    virtual HRESULT ResetTime() = 0;
    virtual double GetTime() = 0;
    virtual HRESULT SetTrackAnimationSet(UINT Track, ID3DXAnimationSet* pAnimSet) = 0;
    virtual HRESULT GetTrackAnimationSet(UINT Track, ID3DXAnimationSet** ppAnimSet) = 0;
    virtual HRESULT SetTrackPriority(UINT Track, D3DXPRIORITY_TYPE Priority) = 0;
    virtual HRESULT SetTrackSpeed(UINT Track, float Speed) = 0;
    virtual HRESULT SetTrackWeight(UINT Track, float Weight) = 0;
    virtual HRESULT SetTrackPosition(UINT Track, double Position) = 0;
    virtual HRESULT SetTrackEnable(UINT Track, BOOL Enable) = 0;
    virtual HRESULT SetTrackDesc(UINT Track, D3DXTRACK_DESC* pDesc) = 0;
    virtual HRESULT GetTrackDesc(UINT Track, D3DXTRACK_DESC* pDesc) = 0;
    virtual HRESULT SetPriorityBlend(float BlendWeight) = 0;
    virtual float GetPriorityBlend() = 0;
    virtual D3DXEVENTHANDLE KeyTrackSpeed(UINT Track, float NewSpeed, double StartTime, double Duration,
                                          D3DXTRANSITION_TYPE Transition) = 0;
    virtual D3DXEVENTHANDLE KeyTrackWeight(UINT Track, float NewWeight, double StartTime, double Duration,
                                           D3DXTRANSITION_TYPE Transition) = 0;
    virtual D3DXEVENTHANDLE KeyTrackPosition(UINT Track, double NewPosition, double StartTime) = 0;
    virtual D3DXEVENTHANDLE KeyTrackEnable(UINT Track, BOOL NewEnable, double StartTime) = 0;
    virtual D3DXEVENTHANDLE KeyPriorityBlend(float NewBlendWeight, double StartTime, double Duration,
                                             D3DXTRANSITION_TYPE Transition) = 0;
    virtual HRESULT UnkeyEvent(D3DXEVENTHANDLE hEvent) = 0;
    virtual HRESULT UnkeyAllTrackEvents(UINT Track) = 0;
    virtual HRESULT UnkeyAllPriorityBlends() = 0;
    virtual D3DXEVENTHANDLE GetCurrentTrackEvent(UINT Track, D3DXEVENT_TYPE EventType) = 0;
    virtual D3DXEVENTHANDLE GetCurrentPriorityBlend() = 0;
    virtual D3DXEVENTHANDLE GetUpcomingTrackEvent(UINT Track, D3DXEVENTHANDLE hEvent) = 0;
    virtual D3DXEVENTHANDLE GetUpcomingPriorityBlend(D3DXEVENTHANDLE hEvent) = 0;
    virtual HRESULT ValidateEvent(D3DXEVENTHANDLE hEvent) = 0;
    virtual HRESULT GetEventDesc(D3DXEVENTHANDLE hEvent, D3DXEVENT_DESC* pDesc) = 0;
    virtual HRESULT CloneAnimationController(UINT MaxNumAnimationOutputs, UINT MaxNumAnimationSets,
                                             UINT MaxNumTracks, UINT MaxNumEvents,
                                             ID3DXAnimationController** ppAnimController) = 0;

protected:
    ~ID3DXAnimationController() = default;
};

namespace Mvask
{
// Every method succeeds with 0 and writes nothing. Out-parameters such as a name pointer or an
// index keep whatever the caller stored, so callers must initialise them.
class ID3DXAnimationSetImp : public ID3DXAnimationSet, public IUnknownImp
{
public:
    MVASK_IUNKNOWN_METHODS
    char const* GetName() override { return nullptr; }
    double GetPeriod() override { return 0.0; }
    double GetPeriodicPosition(double) override { return 0.0; }
    UINT GetNumAnimations() override { return 0; }
    HRESULT GetAnimationNameByIndex(UINT, char const**) override { return 0; }
    HRESULT GetAnimationIndexByName(char const*, UINT*) override { return 0; }
    // Leaves scale, rotation and translation exactly as the caller set them.
    HRESULT GetSRT(double, UINT, D3DXVECTOR3*, D3DXQUATERNION*, D3DXVECTOR3*) override { return 0; }
    HRESULT GetCallback(double, DWORD, double*, void**) override { return 0; }
};

// Identical to the base except for a fixed non-null name. GetNumAnimations is 0, so no animation
// index is valid.
class ID3DXKeyframedAnimationSetImp final : public ID3DXAnimationSetImp
{
public:
    char const* GetName() override { return "my name!"; }
    double GetPeriod() override { return 0.0; }
    double GetPeriodicPosition(double) override { return 0.0; }
    UINT GetNumAnimations() override { return 0; }
    HRESULT GetAnimationNameByIndex(UINT, char const**) override { return 0; }
    HRESULT GetAnimationIndexByName(char const*, UINT*) override { return 0; }
    HRESULT GetSRT(double, UINT, D3DXVECTOR3*, D3DXQUATERNION*, D3DXVECTOR3*) override { return 0; }
    HRESULT GetCallback(double, DWORD, double*, void**) override { return 0; }

    // These extra slots exist only on this class, so they are reachable only through a pointer of
    // this type. Every key count is 0.
    virtual D3DXPLAYBACK_TYPE GetPlaybackType() { return 0; }
    virtual double GetSourceTicksPerSecond() { return 0.0; }
    virtual UINT GetNumScaleKeys(UINT) { return 0; }
    virtual HRESULT GetScaleKeys(UINT, D3DXKEY_VECTOR3*) { return 0; }
    virtual HRESULT GetScaleKey(UINT, UINT, D3DXKEY_VECTOR3*) { return 0; }
    virtual HRESULT SetScaleKey(UINT, UINT, D3DXKEY_VECTOR3*) { return 0; }
    virtual UINT GetNumRotationKeys(UINT) { return 0; }
    virtual HRESULT GetRotationKeys(UINT, D3DXKEY_QUATERNION*) { return 0; }
    virtual HRESULT GetRotationKey(UINT, UINT, D3DXKEY_QUATERNION*) { return 0; }
    virtual HRESULT SetRotationKey(UINT, UINT, D3DXKEY_QUATERNION*) { return 0; }
    virtual UINT GetNumTranslationKeys(UINT) { return 0; }
    virtual HRESULT GetTranslationKeys(UINT, D3DXKEY_VECTOR3*) { return 0; }
    virtual HRESULT GetTranslationKey(UINT, UINT, D3DXKEY_VECTOR3*) { return 0; }
    virtual HRESULT SetTranslationKey(UINT, UINT, D3DXKEY_VECTOR3*) { return 0; }
    virtual UINT GetNumCallbackKeys() { return 0; }
    virtual HRESULT GetCallbackKeys(D3DXKEY_CALLBACK*) { return 0; }
    virtual HRESULT GetCallbackKey(UINT, D3DXKEY_CALLBACK*) { return 0; }
    virtual HRESULT SetCallbackKey(UINT, D3DXKEY_CALLBACK*) { return 0; }
    virtual HRESULT UnregisterScaleKey(UINT, UINT) { return 0; }
    virtual HRESULT UnregisterRotationKey(UINT, UINT) { return 0; }
    virtual HRESULT UnregisterTranslationKey(UINT, UINT) { return 0; }
    // Writes no index through the final DWORD pointer.
    virtual HRESULT RegisterAnimationSRTKeys(char const*, UINT, UINT, UINT, D3DXKEY_VECTOR3 const*,
                                             D3DXKEY_QUATERNION const*, D3DXKEY_VECTOR3 const*, DWORD*)
    {
        return 0;
    }
    // Produces no buffer; the output pointer is left unchanged.
    virtual HRESULT Compress(DWORD, float, D3DXFRAME*, ID3DXBuffer**) { return 0; }
    virtual HRESULT UnregisterAnimation(UINT) { return 0; }
};

// Time never moves and no set is ever played; every set asked for is a new, empty one.
class ID3DXAnimationControllerImp final : public ID3DXAnimationController, public IUnknownImp
{
public:
    MVASK_IUNKNOWN_METHODS
    UINT GetMaxNumAnimationOutputs() override { return 0; }
    UINT GetMaxNumAnimationSets() override { return 0; }
    UINT GetMaxNumTracks() override { return 0; }
    UINT GetMaxNumEvents() override { return 0; }
    HRESULT RegisterAnimationOutput(char const*, D3DXMATRIX*, D3DXVECTOR3*, D3DXQUATERNION*, D3DXVECTOR3*) override
    {
        return 0;
    }
    HRESULT RegisterAnimationSet(ID3DXAnimationSet*) override { return 0; }
    HRESULT UnregisterAnimationSet(ID3DXAnimationSet*) override { return 0; }
    // Reports one set, so a loop over the count calls GetAnimationSet once, with index 0. Each
    // such call allocates a new set that the caller must release.
    UINT GetNumAnimationSets() override { return 1; }
    HRESULT GetAnimationSet(UINT Index, ID3DXAnimationSet** ppAnimationSet) override;
    // Unlike GetAnimationSet, this writes nothing, so the caller's pointer is left as it was.
    HRESULT GetAnimationSetByName(char const*, ID3DXAnimationSet**) override { return 0; }
    // The handler is never called and GetTime stays 0.0.
    HRESULT AdvanceTime(double, ID3DXAnimationCallbackHandler*) override { return 0; }
    HRESULT ResetTime() override { return 0; }
    double GetTime() override { return 0.0; }
    HRESULT SetTrackAnimationSet(UINT, ID3DXAnimationSet*) override { return 0; }
    // Writes no set, so the caller's pointer keeps its earlier value.
    HRESULT GetTrackAnimationSet(UINT, ID3DXAnimationSet**) override { return 0; }
    HRESULT SetTrackPriority(UINT, D3DXPRIORITY_TYPE) override { return 0; }
    HRESULT SetTrackSpeed(UINT, float) override { return 0; }
    HRESULT SetTrackWeight(UINT, float) override { return 0; }
    HRESULT SetTrackPosition(UINT, double) override { return 0; }
    HRESULT SetTrackEnable(UINT, BOOL) override { return 0; }
    HRESULT SetTrackDesc(UINT, D3DXTRACK_DESC*) override { return 0; }
    HRESULT GetTrackDesc(UINT, D3DXTRACK_DESC*) override { return 0; }
    HRESULT SetPriorityBlend(float) override { return 0; }
    float GetPriorityBlend() override { return 0.0f; }
    // Every keyed event gets handle 0, so no two returned handles can be told apart.
    D3DXEVENTHANDLE KeyTrackSpeed(UINT, float, double, double, D3DXTRANSITION_TYPE) override { return 0; }
    D3DXEVENTHANDLE KeyTrackWeight(UINT, float, double, double, D3DXTRANSITION_TYPE) override { return 0; }
    D3DXEVENTHANDLE KeyTrackPosition(UINT, double, double) override { return 0; }
    D3DXEVENTHANDLE KeyTrackEnable(UINT, BOOL, double) override { return 0; }
    D3DXEVENTHANDLE KeyPriorityBlend(float, double, double, D3DXTRANSITION_TYPE) override { return 0; }
    HRESULT UnkeyEvent(D3DXEVENTHANDLE) override { return 0; }
    HRESULT UnkeyAllTrackEvents(UINT) override { return 0; }
    HRESULT UnkeyAllPriorityBlends() override { return 0; }
    D3DXEVENTHANDLE GetCurrentTrackEvent(UINT, D3DXEVENT_TYPE) override { return 0; }
    D3DXEVENTHANDLE GetCurrentPriorityBlend() override { return 0; }
    D3DXEVENTHANDLE GetUpcomingTrackEvent(UINT, D3DXEVENTHANDLE) override { return 0; }
    D3DXEVENTHANDLE GetUpcomingPriorityBlend(D3DXEVENTHANDLE) override { return 0; }
    HRESULT ValidateEvent(D3DXEVENTHANDLE) override { return 0; }
    HRESULT GetEventDesc(D3DXEVENTHANDLE, D3DXEVENT_DESC*) override { return 0; }
    // No clone is made and the output pointer is not written.
    HRESULT CloneAnimationController(UINT, UINT, UINT, UINT, ID3DXAnimationController**) override { return 0; }
};
} // namespace Mvask
