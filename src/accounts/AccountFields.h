#pragma once
// Column lengths of what the account windows type and their services check.

namespace vx::accounts {

// Acctid, AcctName, a journal Narration.
inline constexpr int kAccountIdLength = 7;
inline constexpr int kAccountNameLength = 50;
inline constexpr int kNarrationLength = 100;

} // namespace vx::accounts
