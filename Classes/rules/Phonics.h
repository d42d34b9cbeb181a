#pragma once
/// Which letters each level teaches, and whether a word can be read with the letters taught so far.

#include <string>
#include <vector>

namespace rules {

/// The label of each level as the game reports it: its number and the letters it adds ("1:s,a,t,p,i,n").
const std::vector<std::string>& levelLabels();

/// The letters taught by levels 0 to `level` (0-based), in teaching order. Past the last label: every letter.
std::string lettersTaughtBy(int level);

/// Why a word of level `level` (0-based) cannot be read with what levels 0 to `level` teach, or "" when it can.
/// A component is a taught letter, a doubled taught consonant ("ss", "ll": one sound), or "ck" or "qu" once their
/// letters are taught; other letter groups ("sh", "ee") are taught by none of the levels.
std::string untaughtIn(const std::vector<std::string>& components, int level);

} // namespace rules
