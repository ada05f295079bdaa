// The order table's registration: one prototype of every command class that the game, the chat, the file transfer and matchmaking exchange.
#pragma once

#include <cstdint>

// Every command class, once.
inline constexpr int32_t NUMBER_OF_ORDERS = 105;

// Fills the command factory's order table, in the fixed order of the game's
// command vocabulary; run once at start-up, before any session exists.
void InitOrders();
// Deletes every prototype and empties the table; run once at shutdown.
void DeInitOrders();
