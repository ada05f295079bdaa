// The user's technical settings and their file "settings.txt": display, interface language, volumes and speeds.
#pragma once

#include <cstdint>

#include "engine/data/persistent.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"

// Volumes are percentages and speeds run from 0 to 100 as the users read them;
// the file's values are taken without a range test, except that a value that
// is no finite number falls back to its default. A negative master volume is
// kept: it means no sound at all. The game derives its own settings from this
// class and adds its keys to the same file.
class CSystemSettings : public CPersistent
{
public:
    static constexpr char FILE_NAME[] = "settings.txt";
    static constexpr char SESSION_NAME[] = "UNNAMED_SESSION";

    static constexpr float DEFAULT_MASTER_VOLUME = 100.0f;
    static constexpr float DEFAULT_SOUND_FX_VOLUME = 100.0f;
    static constexpr float DEFAULT_MUSIC_VOLUME = 100.0f;
    static constexpr float DEFAULT_AMBIENT_VOLUME = 50.0f;
    static constexpr float DEFAULT_SCROLL_SPEED = 50.0f;
    static constexpr float DEFAULT_CAMERA_ROTATION_SPEED = 50.0f;
    static constexpr float DEFAULT_ZOOM_SPEED = 50.0f;
    static constexpr float DEFAULT_MOUSE_SPEED = 50.0f;

    CSystemSettings();
    ~CSystemSettings() override;

    // Reads the file when it exists and logs the machine's memory, processor
    // speed and system; unless bSkipGraphicsInit is set, the graphics settings
    // are then completed by probing the adapter. A missing file leaves every
    // value as it was.
    void LoadSettings(bool bSkipGraphicsInit);
    // Writes every value to the file; raises CFileException when it cannot be written.
    void SaveSettings();

    void ReadMember(CReader& Reader, int nKey) override;
    void WriteMembers(CWriter& Writer) const override;
    void InitPostRead() override;

    // The processor's clock rate in MHz, measured over one second of busy waiting.
    uint32_t GetCPUSpeed() const;

    CGraphicsSettings& AccessGraphicsSettings() { return m_GraphicsSettings; }
    CGraphicsSettings const& GetGraphicsSettings() const { return m_GraphicsSettings; }
    CGUISettings& AccessGUISettings() { return m_GUISettings; }
    CGUISettings const& GetGUISettings() const { return m_GUISettings; }

    float GetMasterVolume() const { return m_fMasterVolume; }
    float GetSoundFxVolume() const { return m_fSoundFxVolume; }
    float GetMusicVolume() const { return m_fMusicVolume; }
    float GetAmbientVolume() const { return m_fAmbientVolume; }
    float GetScrollSpeed() const { return m_fScrollSpeed; }
    float GetCameraRotationSpeed() const { return m_fCameraRotationSpeed; }
    float GetZoomSpeed() const { return m_fZoomSpeed; }
    float GetMouseSpeed() const { return m_fMouseSpeed; }

    void SetMasterVolume(float fValue) { m_fMasterVolume = fValue; }
    void SetSoundFxVolume(float fValue) { m_fSoundFxVolume = fValue; }
    void SetMusicVolume(float fValue) { m_fMusicVolume = fValue; }
    void SetAmbientVolume(float fValue) { m_fAmbientVolume = fValue; }
    void SetScrollSpeed(float fValue) { m_fScrollSpeed = fValue; }
    void SetCameraRotationSpeed(float fValue) { m_fCameraRotationSpeed = fValue; }
    void SetZoomSpeed(float fValue) { m_fZoomSpeed = fValue; }
    void SetMouseSpeed(float fValue) { m_fMouseSpeed = fValue; }

private:
    void ReadFile();
    void LogMachine() const;
    // Reads one float of the file; a value that is no finite number becomes the default.
    static void ReadFloat(CReader& Reader, float& fValue, float fDefault);
    // Reads the block into the object; a value that is not a block is refused,
    // so that it cannot swallow the statements after it.
    static void ReadBlock(CReader& Reader, CPersistent& Block);

    CGraphicsSettings m_GraphicsSettings;
    CGUISettings m_GUISettings;
    float m_fMasterVolume;
    float m_fSoundFxVolume;
    float m_fMusicVolume;
    float m_fAmbientVolume;
    float m_fScrollSpeed;
    float m_fCameraRotationSpeed;
    float m_fZoomSpeed;
    float m_fMouseSpeed;
};
