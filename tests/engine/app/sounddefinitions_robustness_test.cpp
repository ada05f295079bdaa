// Sound definitions under hostile input: random definitions against a model, random bytes and mutated files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/appfixture.h"
#include "engine/app/sound.h"
#include "engine/app/soundconfigurator.h"
#include "engine/app/simplesound.h"
#include "tests/engine/data/fuzzfixture.h"

using appfixture::CTextReader;
using fuzzfixture::CFuzzRandom;
using fuzzfixture::Mutate;

namespace
{
// Every test starts with no player and no names, and leaves it so. The ids
// taken count up for the whole run and the recording player has 128 slots, so
// these tests take few of them.
class sound_definitions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CSound::SetInstance(nullptr);
        CSound::ClearNames();
    }
    void TearDown() override
    {
        CSound::SetInstance(nullptr);
        CSound::ClearNames();
    }
};

// One random definition, and what the player must be asked when it is taken.
struct SDefinition
{
    std::string m_Text;
    std::string m_Name;
    bool m_bFaulty = false;
    std::vector<std::string> m_Requests; // with "#" where the id goes
};

std::string WithId(std::string const& Request, int nId)
{
    std::string Result = Request;
    size_t nAt = 0;
    while ((nAt = Result.find('#', nAt)) != std::string::npos)
    {
        Result.replace(nAt, 1, std::to_string(nId));
    }
    return Result;
}

SDefinition RandomDefinition(CFuzzRandom& Random)
{
    SDefinition Definition;
    Definition.m_Name = "sound" + std::to_string(Random.Below(12));
    if (Random.OneIn(15))
    {
        // Not a block: recorded, and it cannot take the next definition as its own.
        Definition.m_Text = Definition.m_Name + " = " + std::to_string(Random.Below(9)) + "\n";
        Definition.m_bFaulty = true;
        return Definition;
    }
    std::string File;
    int nPitch = CSoundConfigurator::PITCH_UNCHANGED;
    int nPan = CSoundConfigurator::PAN_UNCHANGED;
    int nVolume = 100;
    bool bVoices = true;
    std::string Body;
    for (uint32_t i = Random.Below(6); i > 0; --i)
    {
        int const nValue = Random.Between(-5, 300);
        switch (Random.Below(7))
        {
        case 0:
            File = "s" + std::to_string(Random.Below(100)) + ".wav";
            Body += " file = \"" + File + "\"";
            break;
        case 1:
            Body += " pitch = " + std::to_string(nValue);
            nPitch = nValue;
            break;
        case 2:
            Body += " pan = " + std::to_string(nValue);
            nPan = nValue;
            break;
        case 3:
            Body += " volume = " + std::to_string(nValue);
            nVolume = nValue;
            break;
        case 4:
            bVoices = !Random.OneIn(2);
            Body += std::string(" voicetype = ") + (bVoices ? "\"multiple\"" : "\"single\"");
            break;
        case 5:
            Body += " volume = loud";
            Definition.m_bFaulty = true;
            break;
        default:
            Body += " echo = { delay = 3 }";
            Definition.m_bFaulty = true;
            break;
        }
    }
    Definition.m_Text = Definition.m_Name + " = {" + Body + " }\n";
    Definition.m_Requests.push_back("AddSound # " + File + " " + (bVoices ? "1" : "0"));
    Definition.m_Requests.push_back("ModifyVolume " + std::to_string(nVolume) + " #");
    if (nPitch != CSoundConfigurator::PITCH_UNCHANGED)
    {
        Definition.m_Requests.push_back("Pitch # " + std::to_string(nPitch));
    }
    if (nPan != CSoundConfigurator::PAN_UNCHANGED)
    {
        Definition.m_Requests.push_back("Pan # " + std::to_string(nPan));
    }
    return Definition;
}
} // namespace

TEST_F(sound_definitions, RandomDefinitionsAreTakenInStepUntilTheFirstFault)
{
    // The reader keeps its first error: definitions after it are read in step
    // but none is completed. A name defined again keeps its first id.
    CFuzzRandom Random(0x50BD'0001);
    for (int nRound = 0; nRound < 60; ++nRound)
    {
        CSound::ClearNames();
        auto* const pSound = new CSimpleSound();
        CSound::SetInstance(pSound);
        int const nFirst = CSoundConfigurator::GetNextSoundHandle();
        std::string Text;
        std::vector<std::string> Expected;
        std::vector<std::pair<std::string, int>> Names;
        bool bFaultSeen = false;
        int nNext = nFirst;
        for (uint32_t i = Random.Below(5); i > 0; --i)
        {
            SDefinition const Definition = RandomDefinition(Random);
            Text += Definition.m_Text;
            bFaultSeen = bFaultSeen || Definition.m_bFaulty;
            if (bFaultSeen)
            {
                continue;
            }
            for (std::string const& Request : Definition.m_Requests)
            {
                Expected.push_back(WithId(Request, nNext));
            }
            bool bKnown = false;
            for (auto const& Name : Names)
            {
                bKnown = bKnown || Name.first == Definition.m_Name;
            }
            if (!bKnown)
            {
                Names.emplace_back(Definition.m_Name, nNext);
            }
            ++nNext;
        }
        CTextReader Reader(Text);
        EXPECT_TRUE(pSound->InitFromFile(Reader.get()));
        EXPECT_TRUE(Reader->IsAtFileEnd());
        EXPECT_EQ(Reader->IsOk(), !bFaultSeen) << Text;
        EXPECT_EQ(pSound->GetRecord(), Expected) << Text;
        EXPECT_EQ(CSoundConfigurator::GetNextSoundHandle(), nNext);
        for (auto const& [Name, nId] : Names)
        {
            EXPECT_EQ(CSound::GetIdFromName(CString(Name.c_str()), false), nId) << Name;
        }
    }
}

TEST_F(sound_definitions, RandomAndMutatedFilesAreReadToTheirEnd)
{
    CFuzzRandom Random(0x50BD'0002);
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        std::string Text;
        if (Random.OneIn(3))
        {
            Text = Random.Bytes(Random.Below(400));
        }
        else
        {
            for (uint32_t i = Random.Between(1, 3); i > 0; --i)
            {
                Text += RandomDefinition(Random).m_Text;
            }
            Text = Mutate(Text, Random);
        }
        int const nFirst = CSoundConfigurator::GetNextSoundHandle();
        CTextReader Reader(Text);
        EXPECT_TRUE(CSound::AccessInstance()->InitFromFile(Reader.get()));
        EXPECT_TRUE(Reader->IsAtFileEnd());
        // At most one sound a definition, and none once the reader holds an error.
        int const nTaken = CSoundConfigurator::GetNextSoundHandle() - nFirst;
        EXPECT_GE(nTaken, 0);
        EXPECT_LE(nTaken, static_cast<int>(Text.size()));
        if (nTaken > 0 && !Reader->IsOk())
        {
            EXPECT_FALSE(Reader->GetErrorList().IsEmpty());
        }
    }
}
