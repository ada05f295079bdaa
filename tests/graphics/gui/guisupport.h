// Shared pieces of the GUI tests: a recorded graphics object with small sprites and a font, a scripted clock and mouse, a recording sound, the root, and frames driven by synthetic events.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/sound.h"
#include "engine/app/windowsinput.h"
#include "engine/gui/guisettings.h"
#include "engine/system/system.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guidump.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/textsupport.h"
#include "support/text.h"

namespace guitest
{
// A clock that reads the test's own time in seconds; stopped, it reads 0.
class CScriptedClock : public CClock
{
public:
    explicit CScriptedClock(double const* pNow) : m_pNow(pNow) {}
    void Start() override
    {
        m_fStart = *m_pNow;
        m_bRunning = true;
    }
    void Stop() override { m_bRunning = false; }
    void Pause() override {}
    void Resume() override {}
    double GetTime() const override { return m_bRunning ? *m_pNow - m_fStart : 0.0; }
    bool IsRunning() const override { return m_bRunning; }

private:
    double const* m_pNow;
    double m_fStart = 0.0;
    bool m_bRunning = false;
};

class CScriptedSystem : public CNullSystem
{
public:
    explicit CScriptedSystem(double const* pNow) : m_pNow(pNow) {}
    CClock* CreateClock() override { return new CScriptedClock(m_pNow); }

private:
    double const* m_pNow;
};

// Keeps the ids it is asked to play, in order.
class CRecordingSound : public CNullSound
{
public:
    explicit CRecordingSound(std::vector<int>* pPlayed) : m_pPlayed(pPlayed) {}
    using CNullSound::Play;
    void Play(int nId) override { m_pPlayed->push_back(nId); }

private:
    std::vector<int>* m_pPlayed;
};

// A mouse the test places and presses.
class CScriptedMouse : public CNullMouse
{
public:
    bool IsPressedLeft() const override { return m_bLeft; }
    bool IsPressedRight() const override { return m_bRight; }
    CPoint<int> GetAbsPos() const override { return m_Position; }
    // The cursor asked for is kept, to be read back.
    void SetCursor(MOUSE_CURSOR nCursor) override { m_nCursor = nCursor; }

    CPoint<int> m_Position{-100, -100};
    bool m_bLeft = false;
    bool m_bRight = false;
};

// Writes every notification it hears, by name, into one shared list.
class CHeard
{
public:
    explicit CHeard(std::vector<std::string>* pLog, std::string Prefix = std::string())
        : m_pLog(pLog), m_Prefix(std::move(Prefix))
    {
    }
    void Click() { Note("click"); }
    void Down() { Note("down"); }
    void Up() { Note("up"); }
    void Drag() { Note("drag"); }
    void Over() { Note("over"); }
    void DblClick() { Note("dblclick"); }
    void ClickObject(CGuiObject*) { Note("click(obj)"); }
    void RightClick(CGuiObject*) { Note("rightclick"); }
    void Selected(TCheckBox*) { Note("selected"); }
    void Changed() { Note("changed"); }

    CButtonObserverGlue<CHeard> ButtonGlue()
    {
        return CButtonObserverGlue<CHeard>(*this, &CHeard::Click, &CHeard::Down, &CHeard::Up, &CHeard::Drag,
                                           &CHeard::Over, &CHeard::DblClick, &CHeard::ClickObject,
                                           &CHeard::RightClick);
    }
    CCheckBoxObserverGlue<CHeard> CheckBoxGlue()
    {
        return CCheckBoxObserverGlue<CHeard>(*this, &CHeard::Click, &CHeard::Down, &CHeard::Up, &CHeard::Selected);
    }
    CRadioButtonGroupObserverGlue<CHeard> GroupGlue()
    {
        return CRadioButtonGroupObserverGlue<CHeard>(*this, &CHeard::Changed);
    }

private:
    void Note(char const* pWhat) { m_pLog->push_back(m_Prefix + pWhat); }

    std::vector<std::string>* m_pLog;
    std::string m_Prefix;
};

// The sprites: "btn" four frames of 60 x 20, "big" 100 x 60, "pip" 20 x 20,
// "tall" 20 x 80; the font "test"; a display window so that picking looks
// at 2D records; the scripted clock, mouse and sound; the root.
class CGuiWorld : public texttest::CTextGraphics
{
protected:
    void SetUp() override
    {
        texttest::CTextGraphics::SetUp();
        CSystem::SetInstance(new CScriptedSystem(&m_fNow));
        CSound::SetInstance(new CRecordingSound(&m_Played));
        CSound::ClearNames();
        CSound::AddNameIdRelation(CString("over_sound"), 7);
        CSound::AddNameIdRelation(CString("down_sound"), 8);
        CSound::AddNameIdRelation(CString("up_sound"), 9);
        CSound::AddNameIdRelation(CString("click_sound"), 10);
        Write("gfx/btn.tga", rendertest::TgaBytes(240, 20, 0xFF808080u));
        Write("gfx/big.tga", rendertest::TgaBytes(100, 60, 0xFF404040u));
        Write("gfx/pip.tga", rendertest::TgaBytes(20, 20, 0xFFFFFFFFu));
        Write("gfx/tall.tga", rendertest::TgaBytes(20, 80, 0xFFFFFFFFu));
        ASSERT_TRUE(ReadDefinitions(
            "spriteTypes = {\n"
            " spriteType = { name = \"btn\" textureFile = \"gfx/btn.tga\" noOfFrames = 4 }\n"
            " spriteType = { name = \"big\" textureFile = \"gfx/big.tga\" }\n"
            " spriteType = { name = \"pip\" textureFile = \"gfx/pip.tga\" }\n"
            " spriteType = { name = \"tall\" textureFile = \"gfx/tall.tga\" }\n"
            "}\n"
            "bitmapfonts = { bitmapfont = { name = \"test\" fontName = \"test\" } }\n"));
        m_pGraphics->InitGraphics();
        m_pGraphics->CreateDisplayWindow(CRect<unsigned short>(0, 0, 1024, 768), CVector3<float>(0, 0, -10),
                                         CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0), false, 0.785f, 1.33f,
                                         1.0f, 1000.0f, false);
        m_pGui = std::make_unique<CGui>(*m_pGraphics, m_Settings);
    }
    void TearDown() override
    {
        m_pGui.reset();
        CSound::SetInstance(nullptr);
        CSound::ClearNames();
        CSystem::UninitialiseInstance();
        texttest::CTextGraphics::TearDown();
    }

    // Reads the text as an interface definition file and resolves the types.
    bool ReadGui(std::string const& Text, std::string const& Name = "test")
    {
        Write("interface/" + Name + ".gui", Text);
        bool const bRead = m_pGui->ReadInterfaceFile(CString(("interface/" + Name + ".gui").c_str()));
        m_pGui->InitGUI();
        return bRead;
    }

    CInputEvent MouseEvent(CInputEvent::EMouseEventType eType,
                           CInputEvent::EMouseButton eButton = CInputEvent::MOUSE_BUTTON_LEFT)
    {
        return CInputEvent(&m_Mouse, eType, eButton);
    }
    static CInputEvent KeyEvent(int nKey, unsigned int nMessage = CKeyEvent::KEY_DOWN_MESSAGE)
    {
        return CInputEvent(CKeyEvent(nKey, nMessage));
    }

    // One frame with the mouse at the point: the pictures are drawn there
    // first, as the previous frame would have, then the root's input pass.
    // Answers the events the root left untaken.
    std::vector<CInputEvent> Frame(int x, int y, std::vector<CInputEvent> const& Events = {})
    {
        m_Mouse.m_Position = CPoint<int>(x, y);
        for (CInputEvent const& Event : Events)
        {
            if (Event.GetType() == CInputEvent::MOUSE_EVENT)
            {
                bool const bPress = Event.GetMouseType() == CInputEvent::MOUSE_BUTTON_PRESSED ||
                                    Event.GetMouseType() == CInputEvent::MOUSE_DOUBLE_CLICK;
                bool const bRelease = Event.GetMouseType() == CInputEvent::MOUSE_BUTTON_RELEASED;
                bool& bButton = Event.GetMouseButton() == CInputEvent::MOUSE_BUTTON_RIGHT ? m_Mouse.m_bRight
                                                                                            : m_Mouse.m_bLeft;
                bButton = bPress ? true : (bRelease ? false : bButton);
            }
        }
        m_pGraphics->CheckMouseOver(CVector2<float>(static_cast<float>(x), static_cast<float>(y)));
        m_pGraphics->Render2dObjectsToScreen(true);
        CList<CInputEvent> List;
        for (CInputEvent const& Event : Events)
        {
            List.Append(Event);
        }
        m_pGui->HandelInput(&m_Mouse, &m_KeyBoard, List);
        std::vector<CInputEvent> Left;
        for (CInputEvent const& Event : List)
        {
            Left.push_back(Event);
        }
        return Left;
    }

    std::string Dump() const { return guidump::DumpWidgetTree(*m_pGui); }

    double m_fNow = 0.0;
    std::vector<int> m_Played;
    CScriptedMouse m_Mouse;
    CWindowsKeyBoard m_KeyBoard{nullptr};
    CGUISettings m_Settings;
    std::unique_ptr<CGui> m_pGui;
    std::vector<std::string> m_Heard;
};
} // namespace guitest
