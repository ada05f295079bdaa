// Frame-animated models: the text form's reader (CVqxaReader, CVqxaFrame), the binary mesh cache and where caches live.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/array.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

// One frame: a complete vertex set with the index list and its named locators.
class CVqxaFrame : public CPersistent
{
public:
    // Locator names compare byte by byte, so "Gun" sorts before "gun".
    using CLocators = std::map<std::string, CMatrix4<float>>;
    static constexpr int32_t FLOATS_PER_VERTEX = 9;
    static constexpr int32_t LOCATOR_FLOATS = 16;

    CVqxaFrame() = default;
    ~CVqxaFrame() override = default;

    void ReadMember(CReader& Reader, int nKey) override;
    void Write(CWriter& Writer) const override;

    CArray<unsigned short> const& GetIndices() const { return m_Indices; }
    CArray<float> const& GetVertices() const { return m_Vertices; }
    int32_t GetNoOfTriangles() const { return m_nTriangles; }
    int32_t GetNoOfVertices() const { return static_cast<int32_t>(m_Vertices.size()) / FLOATS_PER_VERTEX; }
    int32_t GetDeclaredVertexCount() const { return m_nDeclaredVertices; }
    int32_t GetStance() const { return m_nStance; }
    CLocators const& GetLocators() const { return m_Locators; }
    bool HasLocator(CString const& Name) const;
    // The matrix under the name; an absent name gets an identity stored under it.
    CMatrix4<float>& GetLocator(CString const& Name);
    // Whether the text gave an index outside 16 bits or a locator of fewer than 16 numbers.
    bool HasDamagedLists() const { return m_bDamagedLists; }

    // Filled by the cache reader.
    void SetContents(CArray<unsigned short> const& Indices, int32_t nTriangles, CArray<float> Vertices,
                     CLocators Locators);

private:
    CString m_CurrentLocatorName;
    CArray<unsigned short> m_Indices;
    int32_t m_nTriangles = 0;
    int32_t m_nDeclaredVertices = 0;
    CArray<float> m_Vertices;
    int32_t m_nStance = 0;
    CLocators m_Locators;
    bool m_bDamagedLists = false;
};

// One model: its frames in file order with the texture, speed and effect start frame.
class CVqxaReader : public CPersistent
{
public:
    CVqxaReader() = default;
    ~CVqxaReader() override;
    CVqxaReader(CVqxaReader const&) = delete;
    CVqxaReader& operator=(CVqxaReader const&) = delete;

    void ReadMember(CReader& Reader, int nKey) override;
    void Write(CWriter& Writer) const override;

    // Reads a cache into this reader. False, with the reader unchanged, when
    // the file cannot be opened, its header differs, or it ends before its
    // counts say.
    bool ReadBinFile(CString const& Path);
    // Writes the cache; false (the reason in Reason) when a count exceeds 16
    // bits or the file cannot be written. A failed write leaves no file behind.
    bool WriteBinFile(CString const& Path, CString& Reason) const;
    // Reads the text form of a model file (the top-level word, "=" and the block).
    bool ReadTextFile(CString const& Path);
    // Whether the model can be drawn; otherwise Reason says why.
    bool IsDrawable(CString& Reason) const;

    // Deletes every frame and resets the effect start frame; the rest stays.
    void Clear();

    CArray<std::unique_ptr<CVqxaFrame>> const& GetFrames() const { return m_Frames; }
    float GetTimePerFrame() const { return m_fSpeed; }
    CString GetTextureName() const { return m_TextureName; }
    int32_t GetEffectStartTime() const { return m_nEffectStartFrame; }
    float GetVersion() const { return m_fVersion; }
    CString const& GetVersionName() const { return m_VersionName; }
    int32_t GetDeclaredFrameCount() const { return m_nDeclaredFrames; }

private:
    float m_fSpeed = 0.0f;
    float m_fVersion = 0.0f;
    CString m_VersionName;
    int32_t m_nDeclaredFrames = 0;
    CString m_Stance;
    uint16_t m_nEffectStartFrame = 0;
    CArray<std::unique_ptr<CVqxaFrame>> m_Frames;
    CString m_TextureName;
};

// The cache file of a model text: in the user's cache folder ($RZ5_CACHE_DIR,
// else $XDG_CACHE_HOME/rz5, else ~/.cache/rz5), under "models", named by a
// hash of the text's absolute path and the text's own name with "b" appended.
CString VqxaCachePath(CString const& TextPath);
