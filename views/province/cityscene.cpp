// CCityView: reading the scene's locators, placing its objects, drawing, picking, camera flights, activity, forts
// and water.
#include "views/province/cityscene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app/input.h"
#include "engine/app/sound.h"
#include "engine/core/random.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "graphics/render/camera.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/light.h"
#include "graphics/render/meshtype.h"
#include "port/platform/files.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/xfile.h"
#include "views/map/mapfiles.h"

namespace
{
// The name buffer of a data object.
constexpr DWORD NAME_BUFFER = 512;
// A locator's transform must be exactly sixteen floats; ReadChildren refuses any other data size.
constexpr DWORD MATRIX_BYTES = 16 * sizeof(float);
// Deeper frames than this are not read; the reader itself nests no deeper.
constexpr int32_t MAX_DEPTH = 128;
// This placeholder keeps the first pass's key list the same length as m_Placement for names that
// make no object, so the second pass can use one index for both lists.
constexpr char INVALID_KEY[] = "INVALID";
// Names containing any of these parts get no object. The match is on substrings, which is why
// IsPlaced checks antiwater_0 first: it contains water_0.
char const* const NOT_PLACED[] = {"SCENE_ROOT", "groundPlane_transform", "persp", "top", "front", "side", "water_0"};
// The close-ups that look through the university's locators.
char const* const UNIVERSITY_CLOSE_UPS[] = {"refinery", "warf", "weapons", "textile", "fine_arts_academy",
                                            "university"};
// IntersectDistance results must lie strictly above this value to count as a hit.
constexpr float NO_HIT = 1.0f;
// The pick starts with this distance as the best so far, so any hit must be nearer than it.
constexpr float FARTHEST_HIT = 10000.0f;
// DeactivateOcean turns the water_0 locator by this many radians about its local y axis.
constexpr float WATER_TURN = 3.14f;
// The second water plane lies this far above the first along y.
constexpr float SECOND_WATER_RAISE = 5.0f;

// Only ASCII capitals are lowered. The locator table and the object names are kept lowered, and
// every lookup goes through this function, so the matches ignore case.
std::string Lower(CString const& text)
{
    std::string lower = text.GetString();
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

bool Contains(CString const& text, char const* pPart)
{
    return text.GetString().find(pPart) != std::string::npos;
}

// The path as the platform opens it.
std::string Platform(CString const& path)
{
    // Backslashes turn into forward slashes. For example, "scenes\\x\\positions.x" opens as
    // "scenes/x/positions.x".
    std::string text = path.GetString();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool FileThere(CString const& path)
{
    // The file only has to open; it is closed again at once, so PlaceObjects can choose between
    // the culture folder and the common folder.
    FILE* const pFile = fopen_fixed(Platform(path).c_str(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    std::fclose(pFile);
    return true;
}

CVector3<float> Translation(CMatrix4<float> const& matrix)
{
    // The translation is read from row 3, the same row that ConvertLocator negates for z.
    return CVector3<float>(matrix(3, 0), matrix(3, 1), matrix(3, 2));
}

CVector3<float> Between(CVector3<float> const& from, CVector3<float> const& to, float t)
{
    // Linear blend: t 0 gives from and t 1 gives to. t is not clamped here.
    return CVector3<float>(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
}

CMatrix4<float> TranslationMatrix(CVector3<float> const& offset)
{
    CMatrix4<float> matrix;
    matrix.SetIdentity();
    matrix.SetTranslation(offset);
    return matrix;
}

// The objects of a set hang from its root: their absolute matrices follow their world matrices.
void UpdatePlaces(CGraphicsSet& set)
{
    // Each object's absolute matrix is recomputed from its world matrix. This runs after world
    // matrices change and before drawing or picking.
    for (auto const& entry : set.Get3dObjects())
    {
        entry.first->UpdateAbsoluteMatrix();
    }
}

// Holds the reader's objects for one reading.
struct SReleaser
{
    // Each pointer is released at most once, when it is set. Every return path of ReadLocators
    // releases the file and the enumeration this way.
    ~SReleaser()
    {
        if (m_pEnum != nullptr)
        {
            m_pEnum->Release();
        }
        if (m_pFile != nullptr)
        {
            m_pFile->Release();
        }
    }
    IDirectXFile* m_pFile = nullptr;
    IDirectXFileEnumObject* m_pEnum = nullptr;
};

void ReadChildren(IDirectXFileData* pData, std::string& pending, cityscene::SLocators& locators, int32_t depth)
{
    // Deeper frames are refused with a note. Their children are not read, but reading goes on
    // elsewhere.
    if (depth > MAX_DEPTH)
    {
        locators.m_Refused.push_back("frames nested too deep");
        return;
    }
    char name[NAME_BUFFER] = {};
    DWORD size = NAME_BUFFER;
    // If the name does not fit the buffer, a note is recorded and the object is handled as
    // unnamed.
    if (pData->GetName(name, &size) != 0)
    {
        locators.m_Refused.push_back("a name longer than " + std::to_string(NAME_BUFFER - 1) + " bytes");
        name[0] = '\0';
    }
    // A named object only names the next unnamed object that carries data; that unnamed object
    // becomes the transform of the pending name.
    if (name[0] != '\0')
    {
        pending = name;
    }
    else if (!pending.empty())
    {
        DWORD bytes = 0;
        void* pValues = nullptr;
        // The data must be exactly 64 bytes. Otherwise the name is refused and dropped, because
        // pending is cleared below either way.
        if (pData->GetData(nullptr, &bytes, &pValues) != 0 || pValues == nullptr || bytes != MATRIX_BYTES)
        {
            locators.m_Refused.push_back("the transform of " + pending + " is not 16 numbers");
        }
        else if (locators.m_Table.count(Lower(CString(pending))) != 0)
        {
            locators.m_Refused.push_back("the locator " + pending + " is named twice");
        }
        else
        {
            float values[16];
            std::memcpy(values, pValues, sizeof(values));
            CMatrix4<float> matrix;
            for (int32_t i = 0; i < 16; ++i)
            {
                // The floats fill the matrix row by row: i 0 to 3 is row 0, and i 12 to 15 is row
                // 3, which holds the translation.
                matrix(i / 4, i % 4) = values[i];
            }
            CString const pendingName(pending);
            // The table key is lowered, while m_Placement keeps the name as written. PlaceObjects
            // lowers it again for its lookups.
            locators.m_Table.emplace(Lower(pendingName), matrix);
            if (cityscene::IsPlaced(pendingName))
            {
                locators.m_Placement.push_back(pendingName);
            }
        }
        pending.clear();
    }
    // The objects belong to the enumeration, which releases them.
    IDirectXFileObject* pChild = nullptr;
    // Children are read depth first, and pending is shared with them. So a name on one object can
    // be taken up by a data object nested below it.
    while (pData->GetNextObject(&pChild) == 0 && pChild != nullptr)
    {
        IDirectXFileData* pChildData = nullptr;
        if (pChild->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&pChildData)) == 0 &&
            pChildData != nullptr)
        {
            ReadChildren(pChildData, pending, locators, depth + 1);
        }
        // The child is not released here; the comment above gives the enumeration that job.
        pChild = nullptr;
    }
}
} // namespace

// The scene's rules

bool cityscene::ReadLocators(CString const& path, SLocators& locators)
{
    SReleaser reader;
    std::string const file = Platform(path);
    if (DirectXFileCreate(&reader.m_pFile) != 0 || reader.m_pFile == nullptr ||
        reader.m_pFile->RegisterTemplates(const_cast<char*>(Mvask::kStandardTemplatesText),
                                          static_cast<DWORD>(std::strlen(Mvask::kStandardTemplatesText))) != 0 ||
        reader.m_pFile->CreateEnumObject(const_cast<char*>(file.c_str()), DXFILELOAD_FROMFILE, &reader.m_pEnum) !=
            0 ||
        reader.m_pEnum == nullptr)
    {
        // False only when the reader cannot be set up or the file cannot be opened for
        // enumeration. Refused locators still let the call return true.
        return false;
    }
    IDirectXFileData* pData = nullptr;
    if (reader.m_pEnum->GetNextDataObject(&pData) != 0 || pData == nullptr)
    {
        // A file with no top-level data object also fails.
        return false;
    }
    while (pData != nullptr)
    {
        // Pending starts empty for each top-level object, so a name never carries over to the next
        // top-level object.
        std::string pending;
        ReadChildren(pData, pending, locators, 0);
        pData = nullptr;
        // A failed fetch ends the loop, the same as running out of objects.
        if (reader.m_pEnum->GetNextDataObject(&pData) != 0)
        {
            pData = nullptr;
        }
    }
    return true;
}

bool cityscene::IsPlaced(CString const& name)
{
    // Checked before the exclusions, because "antiwater_0" contains "water_0" and would otherwise
    // be excluded.
    if (Contains(name, "antiwater_0"))
    {
        return true;
    }
    return std::none_of(std::begin(NOT_PLACED), std::end(NOT_PLACED),
                        [&name](char const* pPart) { return Contains(name, pPart); });
}

CMatrix4<float> cityscene::ConvertLocator(CMatrix4<float> const& fileMatrix)
{
    CMatrix4<float> matrix = fileMatrix;
    // Mirrors the matrix along z: the two x–z cross terms and the translation's z change sign. For
    // example, a translation (10, 0, 5) becomes (10, 0, -5).
    matrix(0, 2) = -matrix(0, 2);
    matrix(2, 0) = -matrix(2, 0);
    matrix(3, 2) = -matrix(3, 2);
    return matrix;
}

CString cityscene::KindOf(CString const& name)
{
    // The kind is everything before the last underscore: "generichouse_12" gives "generichouse". A
    // name with no underscore gives an empty kind, which PlaceObjects skips.
    int const last = name.FindLast('_');
    return last < 0 ? CString() : name.GetSubstring(0, last);
}

int32_t cityscene::LitHouseCount(int32_t houses, float level)
{
    if (houses <= 0)
    {
        return 0;
    }
    float const clamped = std::max(0.0f, std::min(1.0f, level));
    // Five houses are lit at level 0, and the rest scale with the clamped level. For example, 25
    // houses at level 0.5 give 20 × 0.5 + 5 = 15.
    auto const count = static_cast<int32_t>(static_cast<float>(houses - 5) * clamped) + 5;
    // A town of fewer than five houses lights all it has.
    return std::min(houses, count);
}

float cityscene::FortScale(int32_t level)
{
    // Level 3 gives 3 / 6 + 0.5 = 1.0, the unscaled height, and level 6 gives 1.5.
    return static_cast<float>(level) / 6.0f + 0.5f;
}

CString cityscene::CloseUpBase(CString const& building)
{
    for (char const* pName : UNIVERSITY_CLOSE_UPS)
    {
        // Exact comparison, so "refinery" uses camera_university and target_university. Any other
        // name keeps its own locators.
        if (building == CString(pName))
        {
            return CString("university");
        }
    }
    return building;
}

CString cityscene::CloseUpSound(CString const& building, CString const& culture)
{
    // Only the temple's sound depends on culture: it becomes "temple_" followed by the culture
    // name. Every other building's sound is named after the building.
    return building == CString("temple") ? CString("temple_") + culture : building;
}

void cityscene::FogRange(bool bMainCamera, float t, float& start, float& end)
{
    if (bMainCamera)
    {
        // For the main camera, t 0 gives fog from 400 to 4000 and t 1 gives 2500 to 8000. A
        // close-up runs the same range the other way.
        start = 400.0f + (2500.0f - 400.0f) * t;
        end = 4000.0f + (8000.0f - 4000.0f) * t;
    }
    else
    {
        start = 2500.0f + (400.0f - 2500.0f) * t;
        end = 8000.0f + (4000.0f - 8000.0f) * t;
    }
}

CVector3<float> cityscene::WaterDrift(int32_t plane, float time)
{
    if (plane == 0)
    {
        // Each plane sways on its own cosine and sine periods. For example, plane 0 at time 0
        // drifts by (0.5, 0, 0.74).
        return CVector3<float>(0.5f * std::cos(time / 3.0f), 0.0f, 0.74f * std::cos(time));
    }
    return CVector3<float>(0.5f * std::sin(time), 0.0f, 0.3f * std::cos(time / 2.0f));
}

// The placed object

CCityViewObject::CCityViewObject(C3dObjectType* pType, CString const& technique, CString const& highlightTechnique)
    : C3dVisibleObject(pType),
      m_Technique(technique.IsEmpty() ? CString(DEFAULT_TECHNIQUE) : technique),
      m_HighlightTechnique(highlightTechnique.IsEmpty() ? CString(DEFAULT_HIGHLIGHT_TECHNIQUE) : highlightTechnique)
{
}

// The town

CCityView::CCityView(CGraphicsObject& graphics, std::vector<CString> cultureNames)
    : m_Graphics(graphics), m_CultureNames(std::move(cultureNames)), m_Cultures(m_CultureNames.size())
{
    // The starting eye looks straight down +z until ResetCamera or a flight moves it.
    CVector3<float> const eye(47.4f, 180.997f, -820.0f);
    m_pWindow = m_Graphics.CreateDisplayWindow(
        CRect<unsigned short>(WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT), eye,
        CVector3<float>(eye.x, eye.y, eye.z + 1.0f), CVector3<float>(0.0f, 1.0f, 0.0f), false, FIELD_OF_VIEW, ASPECT,
        NEAR_PLANE, FAR_PLANE, false);
    // The path holds the flight's start position, start target, end position and end target, in
    // that order. Start and end are equal while nothing flies.
    m_Path[0] = m_Path[2] = eye;
    m_Path[1] = m_Path[3] = CVector3<float>(eye.x, eye.y, eye.z + 1.0f);
    m_pCityLight = m_Graphics.CreateLight(CString(CITY_LIGHT));
    if (m_pCityLight != nullptr)
    {
        m_pCityLight->Activate();
        m_Shared.AddLight(m_pCityLight);
    }
    // Each culture gets its own graphics set, lit by the same city light.
    for (SCulture& culture : m_Cultures)
    {
        culture.m_pSet = std::make_unique<CGraphicsSet>();
        if (m_pCityLight != nullptr)
        {
            culture.m_pSet->AddLight(m_pCityLight);
        }
    }
    if (m_pWindow != nullptr)
    {
        m_pWindow->GetCamera().Activate();
    }
    char const* const waterTypes[] = {"WaterPlane", "WaterPlane2"};
    for (int32_t i = 0; i < 2; ++i)
    {
        m_WaterBase[i].SetIdentity();
        C3dObjectType* const pType = m_Graphics.GetType(CString(waterTypes[i]));
        if (pType == nullptr)
        {
            Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "The city scene has no water type " << waterTypes[i] << ".";
            continue;
        }
        // The water planes go into m_Shared and stay off until DeactivateOcean places and
        // activates them.
        auto* const pWater = new CCityViewObject(pType, CString(), CString());
        m_Shared.Add3dObject(pWater);
        pWater->Deactivate();
        pWater->SetTransparent(true);
        m_pWater[i] = pWater;
    }
}

CCityView::~CCityView()
{
    // Each culture's set deletes its objects before the sets themselves are dropped.
    for (SCulture& culture : m_Cultures)
    {
        if (culture.m_pSet != nullptr)
        {
            culture.m_pSet->DeleteAndRemoveAll();
        }
    }
    m_Cultures.clear();
    m_Shared.DeleteAndRemoveAll();
    if (m_pWindow != nullptr)
    {
        m_Graphics.DeleteDisplayWindow(m_pWindow);
    }
    // Only the types this view added in PlaceObjects are unloaded.
    CArray<CString> types;
    for (CString const& name : m_LoadedTypes)
    {
        types.push_back(name);
    }
    m_Graphics.UnloadTypes(types);
}

CCityView::SCulture* CCityView::Current()
{
    // Null for an index outside the cultures, or for a culture whose set Forget has dropped.
    if (m_nCurrentCulture < 0 || static_cast<size_t>(m_nCurrentCulture) >= m_Cultures.size() ||
        m_Cultures[static_cast<size_t>(m_nCurrentCulture)].m_pSet == nullptr)
    {
        return nullptr;
    }
    return &m_Cultures[static_cast<size_t>(m_nCurrentCulture)];
}

CCityView::SCulture const* CCityView::Current() const
{
    return const_cast<CCityView*>(this)->Current();
}

bool CCityView::HasCulture(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Cultures.size() &&
           m_Cultures[static_cast<size_t>(index)].m_pSet != nullptr;
}

std::vector<SObjectContainer> const& CCityView::GetObjects(int32_t culture) const
{
    // A static empty list lets a reference be returned for an index outside the cultures.
    static std::vector<SObjectContainer> const none;
    return culture >= 0 && static_cast<size_t>(culture) < m_Cultures.size()
               ? m_Cultures[static_cast<size_t>(culture)].m_Objects
               : none;
}

CGraphicalObject* CCityView::FindObject(CString const& name) const
{
    SCulture const* const pCulture = Current();
    if (pCulture == nullptr)
    {
        return nullptr;
    }
    // Exact comparison against the stored lowered names, so callers must pass lowered names.
    for (SObjectContainer const& entry : pCulture->m_Objects)
    {
        if (entry.m_Name == name)
        {
            return entry.m_pObject;
        }
    }
    return nullptr;
}

double CCityView::Now() const
{
    // A clock function, when set, replaces the system time for flights and fog.
    if (m_Now)
    {
        return m_Now();
    }
    CSystem* const pSystem = CSystem::AccessInstance();
    return pSystem != nullptr ? pSystem->GetTime() : 0.0;
}

// Loading

void CCityView::LoadViews(int32_t playerCulture)
{
    if (playerCulture < 0 || static_cast<size_t>(playerCulture) >= m_CultureNames.size())
    {
        return;
    }
    CreateScene(CString(SCENE_FOLDER), m_CultureNames[static_cast<size_t>(playerCulture)], playerCulture);
}

CString CCityView::EffectPath() const
{
    return FindGraphicsFile(CString(EFFECT_FILE));
}

void CCityView::Forget(int32_t index)
{
    // The index must already be in range; CreateScene checks it before it calls Forget.
    SCulture& culture = m_Cultures[static_cast<size_t>(index)];
    if (culture.m_pSet != nullptr)
    {
        culture.m_pSet->DeleteAndRemoveAll();
        culture.m_pSet.reset();
    }
    culture.m_Objects.clear();
    culture.m_Locators.clear();
}

void CCityView::CreateScene(CString const& folder, CString const& culture, int32_t index)
{
    Log(__FILE__, __LINE__, LOG_KEY_SETUP) << "Loading cityscene " << culture;
    // The placement list is cleared first, so a failed load leaves no names from a scene loaded
    // earlier.
    m_Placement.clear();
    if (folder.IsEmpty() || index < 0 || static_cast<size_t>(index) >= m_Cultures.size())
    {
        return;
    }
    cityscene::SLocators locators;
    // For example, the culture name "x" reads folder + "scenes\\x\\positions.x".
    CString const scene = folder + CString("scenes\\") + culture + CString("\\positions.x");
    if (!cityscene::ReadLocators(scene, locators))
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "Failed to find city for " << culture;
        Forget(index);
        return;
    }
    for (std::string const& refused : locators.m_Refused)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "In the city of " << culture << ": " << refused.c_str();
    }
    // A scene without its objects or its overview camera cannot be shown: the province shows without it.
    if (locators.m_Placement.empty())
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "No locators in the city for " << culture;
        Forget(index);
        return;
    }
    // The overview camera's locator must exist, because ResetCamera and returns to the main camera
    // fly to it.
    if (locators.m_Table.count("camera_main") == 0)
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "Failed to find camera camera_main";
        Forget(index);
        return;
    }
    SCulture& entry = m_Cultures[static_cast<size_t>(index)];
    // A culture that Forget dropped gets a fresh set before its objects are placed.
    if (entry.m_pSet == nullptr)
    {
        entry.m_pSet = std::make_unique<CGraphicsSet>();
        if (m_pCityLight != nullptr)
        {
            entry.m_pSet->AddLight(m_pCityLight);
        }
    }
    entry.m_Locators = std::move(locators.m_Table);
    m_Placement = std::move(locators.m_Placement);
    PlaceObjects(folder, culture, index);
}

void CCityView::PlaceObjects(CString const& folder, CString const& culture, int32_t index)
{
    SCulture& entry = m_Cultures[static_cast<size_t>(index)];
    CString const effect = EffectPath();
    // First pass: the kinds.
    std::vector<CString> keys;
    std::vector<CString> madeNow;
    // First pass: one key per placed name, at the same index. Each kind's mesh type is added once.
    for (CString const& name : m_Placement)
    {
        CString const kind = cityscene::KindOf(name);
        // The cameras' and their targets' locators are no objects.
        std::string const text = name.GetString();
        // Camera and target locators only place the view, so they get the placeholder key and no
        // object.
        if (kind.IsEmpty() || text.rfind("camera_", 0) == 0 || text.rfind("target_", 0) == 0)
        {
            keys.emplace_back(INVALID_KEY);
            continue;
        }
        CString file = folder + CString("objects\\") + culture + CString("\\") + kind + CString(".x");
        CString key = culture + kind;
        bool common = false;
        // The culture's own file is preferred. The common file's key is the bare kind, so every
        // culture can reuse it.
        if (!FileThere(file))
        {
            file = folder + CString("objects\\common\\") + kind + CString(".x");
            key = kind;
            common = true;
            if (!FileThere(file))
            {
                Log(__FILE__, __LINE__, LOG_KEY_ERROR)
                    << "Building " << kind << " not found for citytype " << culture;
                keys.emplace_back(INVALID_KEY);
                continue;
            }
        }
        keys.push_back(key);
        // A common type already loaded for another culture, or a type made earlier in this pass,
        // is not added again.
        bool const shared = std::find(m_SharedTypes.begin(), m_SharedTypes.end(), key) != m_SharedTypes.end();
        bool const made = std::find(madeNow.begin(), madeNow.end(), key) != madeNow.end();
        if (shared || made)
        {
            continue;
        }
        madeNow.push_back(key);
        auto* const pType = new CMeshType(CString(Platform(file).c_str()), effect, nullptr,
                                          &m_Graphics.GetEffectHandler());
        m_Graphics.Add3dType(key, pType);
        m_LoadedTypes.push_back(key);
        if (common)
        {
            m_SharedTypes.push_back(key);
        }
    }
    // Second pass: the objects.
    for (size_t i = 0; i < m_Placement.size(); ++i)
    {
        // Second pass: each name with a valid key and a locator becomes an object, its matrix
        // taken from the converted locator.
        if (keys[i] == CString(INVALID_KEY))
        {
            continue;
        }
        CString name = m_Placement[i];
        auto const locator = entry.m_Locators.find(Lower(name));
        C3dObjectType* const pType = m_Graphics.GetType(keys[i]);
        if (locator == entry.m_Locators.end() || pType == nullptr)
        {
            continue;
        }
        bool const sky = cityscene::KindOf(name) == CString("skybox");
        // The skybox is drawn with the "NoLighting" technique. Other objects get the defaults
        // through an empty technique.
        auto* const pObject = sky ? new CCityViewObject(pType, CString("NoLighting"), CString("NoLighting"))
                                  : new CCityViewObject(pType, CString(), CString());
        entry.m_pSet->Add3dObject(pObject);
        // Stored lowered, so FindObject and the substring tests below find the object whatever
        // case the file used.
        name = CString(Lower(name));
        entry.m_Objects.push_back(SObjectContainer{pObject, name});
        pObject->SetWorldMatrix(cityscene::ConvertLocator(locator->second));
        pObject->Activate();
        // Substring tests: any name containing "generichouse" counts as a house and any containing
        // "fort" as a fort, for SetActivityLevel and SetFortSize.
        if (Contains(name, "generichouse"))
        {
            m_Houses.push_back(pObject);
        }
        if (Contains(name, "fort"))
        {
            m_Forts.push_back(pObject);
            m_FortNames.push_back(name);
        }
    }
    UpdatePlaces(*entry.m_pSet);
}

bool CCityView::GetLocator(CString const& name, CMatrix4<float>& matrix, int32_t culture) const
{
    if (culture < 0 || static_cast<size_t>(culture) >= m_Cultures.size())
    {
        return false;
    }
    cityscene::CLocatorTable const& table = m_Cultures[static_cast<size_t>(culture)].m_Locators;
    auto const found = table.find(Lower(name));
    if (found == table.end())
    {
        return false;
    }
    matrix = cityscene::ConvertLocator(found->second);
    return true;
}

CVector3<float> CCityView::LocatorPosition(char const* pName) const
{
    CMatrix4<float> matrix;
    matrix.SetIdentity();
    // A missing locator leaves the identity matrix, so the position falls back to the origin.
    GetLocator(CString(pName), matrix, m_nCurrentCulture);
    return Translation(matrix);
}

// What the panel sets

void CCityView::SetLight(CLight* pLight)
{
    SCulture* const pCulture = Current();
    if (pCulture == nullptr || pLight == nullptr)
    {
        return;
    }
    // The current set's lights are all replaced by this one light.
    pCulture->m_pSet->RemoveLights();
    pCulture->m_pSet->AddLight(pLight);
}

void CCityView::SetActivityLevel(float level, int32_t seed)
{
    // Every house is switched off first, then the target count is lit again at random.
    for (CGraphicalObject* pHouse : m_Houses)
    {
        pHouse->Deactivate();
    }
    auto const houses = static_cast<int32_t>(m_Houses.size());
    int32_t const target = cityscene::LitHouseCount(houses, level);
    CSimpleRandom random;
    // The same seed lights the same houses each time.
    random.Seed(static_cast<uint32_t>(seed));
    int32_t lit = 0;
    while (lit < target)
    {
        float const r = random.GetNumber();
        float const scaled = static_cast<float>(houses) * r;
        // A draw that would index outside the houses is skipped and drawn again.
        if (!(scaled < static_cast<float>(houses)) || scaled < 0.0f)
        {
            continue;
        }
        CGraphicalObject* const pHouse = m_Houses[static_cast<size_t>(scaled)];
        // A house already lit is drawn again without counting. LitHouseCount never returns more
        // than the number of houses, so unlit houses remain while lit is below target.
        if (!pHouse->IsActive())
        {
            pHouse->Activate();
            ++lit;
        }
    }
}

void CCityView::SetFortSize(int32_t level)
{
    if (level <= 0)
    {
        for (CGraphicalObject* pFort : m_Forts)
        {
            pFort->Deactivate();
        }
        return;
    }
    float const scale = cityscene::FortScale(level);
    for (size_t i = 0; i < m_Forts.size(); ++i)
    {
        CMatrix4<float> matrix;
        matrix.SetIdentity();
        // The matrix starts from the fort's locator each time, not from its current matrix, so
        // repeated calls do not stack their scales.
        GetLocator(m_FortNames[i], matrix, m_nCurrentCulture);
        CVector3<float> const place = Translation(matrix);
        // The translation is removed before scaling so that only the height changes, and it is put
        // back at the locator's place afterwards.
        matrix.SetTranslation(CVector3<float>(0.0f, 0.0f, 0.0f));
        matrix.Scale(1.0f, scale, 1.0f);
        matrix.SetTranslation(place);
        m_Forts[i]->SetWorldMatrix(matrix);
        m_Forts[i]->Activate();
    }
    if (SCulture* const pCulture = Current())
    {
        UpdatePlaces(*pCulture->m_pSet);
    }
}

void CCityView::ActivateBuilding(CString const& building)
{
    // The building's object is its name plus "_0", lowered: "Temple" looks up "temple_0".
    if (CGraphicalObject* const pObject = FindObject(CString(Lower(building + CString("_0")))))
    {
        pObject->Activate();
    }
}

void CCityView::DeacivateBuilding(CString const& building)
{
    if (CGraphicalObject* const pObject = FindObject(CString(Lower(building + CString("_0")))))
    {
        pObject->Deactivate();
    }
}

void CCityView::ActivateOcean()
{
    // The antiwater object covers the sea; showing it hides the water planes.
    if (CGraphicalObject* const pCover = FindObject(CString("antiwater_0")))
    {
        pCover->Activate();
    }
}

void CCityView::DeactivateOcean()
{
    if (CGraphicalObject* const pCover = FindObject(CString("antiwater_0")))
    {
        pCover->Deactivate();
    }
    CMatrix4<float> matrix;
    // Without a water_0 locator the planes stay as they were.
    if (!GetLocator(CString("water_0"), matrix, m_nCurrentCulture))
    {
        return;
    }
    matrix.RotateLocalY(WATER_TURN);
    m_WaterBase[0] = matrix;
    CMatrix4<float> raised = matrix;
    // Row 3, column 1 is the translation's y, so the second plane sits 5 units above the first.
    raised(3, 1) += SECOND_WATER_RAISE;
    m_WaterBase[1] = raised;
    for (int32_t i = 0; i < 2; ++i)
    {
        if (m_pWater[i] != nullptr)
        {
            m_pWater[i]->SetWorldMatrix(m_WaterBase[i]);
            m_pWater[i]->Activate();
        }
    }
    // The planes move in m_Shared, so its absolute matrices are refreshed.
    UpdatePlaces(m_Shared);
}

// Showing

void CCityView::Show()
{
    // A second Show does nothing, so the ambience is not started twice.
    if (m_bShown)
    {
        return;
    }
    m_bShown = true;
    if (m_pWindow != nullptr)
    {
        m_pWindow->GetCamera().Activate();
    }
    int const id = CSound::GetIdFromName(CString(AMBIENCE_SOUND), true);
    CSound* const pSound = CSound::AccessInstance();
    // The ambience starts looping only when it is neither playing nor fading out.
    if (id >= 0 && pSound != nullptr && !pSound->IsFading(id) && !pSound->IsPlaying(id))
    {
        pSound->Play(id, PLAY_REPEAT);
    }
}

void CCityView::Hide()
{
    m_bShown = false;
    if (m_pWindow != nullptr)
    {
        m_pWindow->GetCamera().Deactivate();
    }
    int const id = CSound::GetIdFromName(CString(AMBIENCE_SOUND), false);
    CSound* const pSound = CSound::AccessInstance();
    if (id >= 0 && pSound != nullptr && pSound->IsPlaying(id))
    {
        pSound->Fadeout(id);
    }
}

void CCityView::MoveTo(CPoint<int> const& position)
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->MoveTo(position);
    }
}

void CCityView::Render()
{
    // The count of drawn objects resets each frame, so it stays zero when nothing can be drawn.
    m_nLastDrawn = 0;
    SCulture* const pCulture = Current();
    IDirect3DDevice9* const pDevice = m_Graphics.GetDevice();
    if (m_pWindow == nullptr || !m_pWindow->GetCamera().IsActive() || pCulture == nullptr || pDevice == nullptr)
    {
        return;
    }
    D3DVIEWPORT9 const viewport = m_pWindow->GetViewport();
    pDevice->SetViewport(&viewport);
    pDevice->Clear(0, nullptr, 3, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    pDevice->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_ARGB(0, 0xDD, 0xEE, 0xFF));
    pDevice->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    pDevice->SetRenderState(D3DRS_FOGENABLE, 0);
    pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    // During a flight, t is the time since take-off capped at 1; outside one it is 1.
    float const t = m_bFlying ? static_cast<float>(std::min(1.0, Now() - m_fFlightStart)) : 1.0f;
    float start = 0.0f;
    float end = 0.0f;
    // An empty camera name means the main camera, so the fog range follows whether the view is in
    // the overview or a close-up.
    cityscene::FogRange(m_CameraName.IsEmpty(), t, start, end);
    m_Graphics.SetFog(start, end);
    UpdatePlaces(*pCulture->m_pSet);
    UpdatePlaces(m_Shared);
    pCulture->m_pSet->AddAllToVisibleList();
    m_Shared.AddAllToVisibleList();
    for (CGraphicsSet const* pSet : {static_cast<CGraphicsSet const*>(pCulture->m_pSet.get()),
                                     static_cast<CGraphicsSet const*>(&m_Shared)})
    {
        for (CGraphicalObject* pObject : pSet->GetVisible3dObjects())
        {
            // Only active objects in the visible lists are counted.
            m_nLastDrawn += pObject->IsActive() ? 1 : 0;
        }
    }
    m_Graphics.RenderToDisplayWindow(m_pWindow, *pCulture->m_pSet);
    m_Graphics.RenderToDisplayWindow(m_pWindow, m_Shared);
    pDevice->SetRenderState(D3DRS_FOGENABLE, 0);
    // Fog is switched off again and the device goes back to 2D drawing for the panel.
    m_Graphics.Setup2dGraphics();
}

void CCityView::Update(float time)
{
    if (Current() == nullptr || m_pWindow == nullptr)
    {
        return;
    }
    CCamera& camera = m_pWindow->GetCamera();
    if (m_bFlying)
    {
        auto const d = static_cast<float>(Now() - m_fFlightStart);
        // Once the flight time has passed, the camera snaps to the end, and the end becomes the
        // start of any later flight.
        if (d >= static_cast<float>(FLIGHT_SECONDS))
        {
            camera.SetPosition(m_Path[2]);
            camera.LookAt(m_Path[3]);
            m_Path[0] = m_Path[2];
            m_Path[1] = m_Path[3];
            m_bFlying = false;
        }
        else
        {
            // The blend factor is the raw seconds since take-off.
            camera.SetPosition(Between(m_Path[0], m_Path[2], d));
            camera.LookAt(Between(m_Path[1], m_Path[3], d));
        }
    }
    else if (m_pMouse != nullptr)
    {
        if (!m_pMouse->IsPressedLeft())
        {
            // Releasing the button frees the latch, so the next press can click again.
            m_bClickLatch = false;
        }
        CPoint<int> const at = m_pMouse->GetAbsPos();
        auto const left = static_cast<int>(m_pWindow->GetX());
        auto const top = static_cast<int>(m_pWindow->GetY());
        auto const width = static_cast<int>(m_pWindow->GetWidth());
        auto const height = static_cast<int>(m_pWindow->GetHeight());
        // The edges count as outside, the same as in ProcessInput. The pointer leaving the window
        // clears the hover.
        if (at.x <= left || at.x >= left + width || at.y <= top || at.y >= top + height)
        {
            if (m_pHost != nullptr)
            {
                m_pHost->ResetMouseOver();
            }
            m_bMouseInside = false;
        }
    }
    // The water lies at its place plus an offset of the frame clock's time, so that it never wanders off.
    for (int32_t i = 0; i < 2; ++i)
    {
        if (m_pWater[i] != nullptr)
        {
            m_pWater[i]->SetWorldMatrix(m_WaterBase[i] * TranslationMatrix(cityscene::WaterDrift(i, time)));
        }
    }
    UpdatePlaces(m_Shared);
    m_Shared.Update();
}

void CCityView::ProcessInput(CInputEvent const& event, CMouse* pMouse)
{
    // The mouse is kept for Update's hover check even when the event is ignored.
    m_pMouse = pMouse;
    SCulture* const pCulture = Current();
    if (pCulture == nullptr || pMouse == nullptr || event.GetType() != CInputEvent::MOUSE_EVENT || !m_bShown ||
        m_pWindow == nullptr)
    {
        return;
    }
    CPoint<int> const at = pMouse->GetAbsPos();
    auto const left = static_cast<int>(m_pWindow->GetX());
    auto const top = static_cast<int>(m_pWindow->GetY());
    auto const width = static_cast<int>(m_pWindow->GetWidth());
    auto const height = static_cast<int>(m_pWindow->GetHeight());
    if (!(left < at.x && at.x < left + width && top < at.y && at.y < top + height))
    {
        return;
    }
    m_bMouseInside = true;
    CCamera const& camera = m_pWindow->GetCamera();
    CMatrix4<float> const& projection = camera.GetProjectionMatrix();
    // The pixel becomes a view-space ray: normalized coordinates divided by the projection's scale
    // terms, with y flipped because screen y grows downward. The window's centre gives (0, 0, 1).
    CVector3<float> const ray(
        (static_cast<float>(at.x - left) * 2.0f / static_cast<float>(width) - 1.0f) / projection(0, 0),
        -(static_cast<float>(at.y - top) * 2.0f / static_cast<float>(height) - 1.0f) / projection(1, 1), 1.0f);
    UpdatePlaces(*pCulture->m_pSet);
    float best = FARTHEST_HIT;
    CCityViewObject* pBest = nullptr;
    CString bestName;
    for (SObjectContainer const& entry : pCulture->m_Objects)
    {
        if (!entry.m_pObject->IsActive())
        {
            continue;
        }
        CVector3<float> hit;
        float const distance =
            entry.m_pObject->IntersectDistance(CVector2<float>(static_cast<float>(at.x), static_cast<float>(at.y)),
                                               camera.GetViewMatrix(), ray, hit, m_pWindow->IsOrthogonal());
        // Only hits above NO_HIT count. Among the clickable kinds the nearest wins, and it must
        // also be nearer than FARTHEST_HIT.
        if (!(distance > NO_HIT))
        {
            continue;
        }
        CString const kind = cityscene::KindOf(entry.m_Name);
        if (m_pHost != nullptr && m_pHost->IsClickable(kind) && distance < best)
        {
            best = distance;
            pBest = static_cast<CCityViewObject*>(entry.m_pObject);
            bestName = kind;
        }
    }
    // The last highlight is cleared on each mouse event, so at most one object is highlighted.
    if (m_pHighlighted != nullptr)
    {
        m_pHighlighted->SetHighlighted(false);
    }
    m_pHighlighted = nullptr;
    bool const pointed = pBest != nullptr && pBest->IsActive();
    if (pointed)
    {
        m_pHost->SetMouseOver(bestName);
        // Objects are highlighted only in the overview, never in a close-up.
        if (m_CameraName.IsEmpty())
        {
            pBest->SetHighlighted(true);
        }
        m_pHighlighted = pBest;
    }
    else if (m_pHost != nullptr)
    {
        m_pHost->ResetMouseOver();
    }
    // The latch turns a held button into a single click.
    if (pointed && pMouse->IsPressedLeft() && !m_bClickLatch)
    {
        m_bClickLatch = true;
        m_ClickedBuilding = bestName;
        m_pHost->BuildingClicked(bestName);
        // In the overview a click flies to the building's close-up. In a close-up any click flies
        // back to the main camera.
        if (m_CameraName.IsEmpty())
        {
            ChangeToCamera(bestName);
        }
        else
        {
            ChangeToCamera(CString(MAIN_CAMERA));
            m_pHost->ResetCityView();
        }
    }
}

void CCityView::ChangeToCamera(CString const& name)
{
    // A camera change during a flight is ignored, sound included.
    if (m_bFlying)
    {
        return;
    }
    CString const base = cityscene::CloseUpBase(name);
    CMatrix4<float> cameraMatrix;
    if (!GetLocator(CString("camera_") + base, cameraMatrix, m_nCurrentCulture))
    {
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "Failed to find camera " << "camera_" << base;
    }
    else
    {
        // The new flight starts where the last one ended.
        m_Path[0] = m_Path[2];
        m_Path[1] = m_Path[3];
        m_CameraName = name == CString(MAIN_CAMERA) ? CString() : name;
        CMatrix4<float> targetMatrix;
        targetMatrix.SetIdentity();
        // A missing target locator leaves the identity, so the flight looks at the origin.
        GetLocator(CString("target_") + base, targetMatrix, m_nCurrentCulture);
        m_Path[2] = Translation(cameraMatrix);
        m_Path[3] = Translation(targetMatrix);
        m_bFlying = true;
        m_fFlightStart = Now();
    }
    // A sound plays for every close-up requested, even when its camera locator is missing.
    if (name != CString(MAIN_CAMERA))
    {
        CString const culture = m_nCurrentCulture >= 0 && static_cast<size_t>(m_nCurrentCulture) < m_CultureNames.size()
                                    ? m_CultureNames[static_cast<size_t>(m_nCurrentCulture)]
                                    : CString();
        PlaySound(cityscene::CloseUpSound(name, culture));
    }
}

void CCityView::PlaySound(CString const& name)
{
    // The name is recorded before the lookup, so names with no sound are recorded too.
    m_PlayedSounds.push_back(name);
    int const id = CSound::GetIdFromName(name, true);
    CSound* const pSound = CSound::AccessInstance();
    if (id >= 0 && pSound != nullptr)
    {
        pSound->Play(id);
    }
}

void CCityView::ResetCamera()
{
    if (Current() == nullptr || m_pWindow == nullptr)
    {
        return;
    }
    // The camera jumps to the overview with no flight, and the path is set so that the next flight
    // starts there.
    m_CameraName = CString();
    CVector3<float> const eye = LocatorPosition("camera_main");
    CVector3<float> const target = LocatorPosition("target_main");
    m_pWindow->GetCamera().SetPosition(eye);
    m_pWindow->GetCamera().LookAt(target);
    m_Path[0] = m_Path[2] = eye;
    m_Path[1] = m_Path[3] = target;
}
