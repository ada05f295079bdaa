// CSellProvince: one country offers a province of its own to another for a price.
#pragma once

#include <cstdint>
#include <memory>

#include "game/diplomacy/diplomaticaction.h"

class CCountry;
class CProvince;

// The buyer accepts or declines; the province changes hands only on
// acceptance, and only while the seller still owns and controls it.
class CSellProvince final : public CDiplomaticAction
{
public:
    static constexpr int32_t NO_PROVINCE = -1;
    static constexpr int32_t MIN_PRICE = 0;
    static constexpr int32_t MAX_PRICE = 99999;

    // A request from "---" to "---" for no province at price 0.
    CSellProvince();
    CSellProvince(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date, int32_t nPrice,
                  int32_t nProvince);
    CSellProvince(CSellProvince const& Other);
    CSellProvince& operator=(CSellProvince const&) = delete;
    ~CSellProvince() override;

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    // A chosen province the seller owns and controls, a price within its
    // range, and no war between the two.
    bool IsValid() const override;
    // The same, except that no province needs to be chosen yet.
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    // The buyer's score, truncated toward zero.
    int32_t GetAIAcceptance() const override;
    bool RequireAcceptance() const override { return true; }
    CString GetTag() const override { return CString("SELLPROV"); }

    int32_t GetPrice() const { return m_nPrice; }
    int32_t GetProvince() const { return m_nProvince; }
    void SetPrice(int32_t nPrice) { m_nPrice = nPrice; }
    void SetProvince(int32_t nProvince) { m_nProvince = nProvince; }

    // The base keys, then province, amount (the price).
    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

private:
    // No war between the two, a price within its range, and the province, when
    // one is chosen, the seller's own and under its control.
    bool PassesCommonTests(bool bProvinceRequired) const;
    CProvince* FindProvince() const;
    void ExecuteAccepted(CCountry& Seller, CCountry& Buyer, CProvince& Province);
    // The sale's message of the type, with the buyer's standard values and the terms.
    void SendSaleNews(char const* pType, CCountry const& Seller, CCountry const& Buyer, CProvince const& Province) const;

    int32_t m_nProvince = NO_PROVINCE;
    int32_t m_nPrice = 0;
};
