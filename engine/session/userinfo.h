// CUserInfo: the record of a matchmaking user.
#pragma once

#include <cstdint>

#include "engine/core/text.h"

class CUserInfo
{
public:
    // Empty name and password, id 0.
    CUserInfo();
    CUserInfo(CString const& Name, CString const& Password, unsigned int nUserId);
    CUserInfo(CUserInfo const& Other) = default;
    CUserInfo& operator=(CUserInfo const& Other) = default;

    CString const& GetName() const { return m_Name; }
    CString const& GetPass() const { return m_Password; }
    uint32_t GetUserId() const { return m_nUserId; }

private:
    CString m_Name;
    CString m_Password;
    uint32_t m_nUserId;
};
