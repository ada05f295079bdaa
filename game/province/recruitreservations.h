// The identities that recruitments under way keep for the armies, fleets, regiments and ships they will raise.
#pragma once

class CID;

// Whether a military construction listed in a province of the current game keeps the identity for the unit or the
// regiment or ship it will raise. Answered from an index of those identities, made again whenever
// CProvince::GetConstructionListsVersion has moved on or the current game is another one; every recruitment a
// command checks asks, and the lists change far less often than they are asked.
bool IsKeptForRecruits(CID const& identity);
