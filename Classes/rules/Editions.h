#pragma once

#include <string>

/// The game's rules, free of the engine: what the game, the content generator, the audit, the tools and the
/// tests must agree on.
namespace rules {

/// The edition code the game branches on. It stays a plain int wherever the host contract hands it out
/// (`ActivityController::getBuildConstant`); these names say which edition a branch means.
enum Edition : int {
    kUnknownEdition = -1, ///< The host's identifier is not in the table.
    kEdition1A = 0,
    kEdition1B = 1,
    kEdition1C = 2,
    kEdition1D = 3,
};

/// How many editions there are; their codes run from 0 to kEditionCount - 1.
constexpr int kEditionCount = 4;

/// Whether `code` names one of the editions (0 .. 3).
bool isEdition(int code);

/// "1A" .. "1D"; empty for any other code.
std::string editionName(int code);

/// The code of "1A" .. "1D"; kUnknownEdition for any other text.
int editionCodeForName(const std::string& name);

/// The edition's folder title: "Lumo Sprint 1A" .. "Lumo Sprint 1D"; empty for any other code.
std::string editionTitle(int code);

/// The edition code of a host application identifier: exact, case-sensitive, editions in order 1A .. 1D;
/// kUnknownEdition when the identifier is not in the table. The table is made by the build from the host's
/// own editions file, two identifiers an edition.
int editionCodeForIdentifier(const std::string& identifier);

/// The identifier the host reports when it runs edition `code` (the first of the edition's two); empty for
/// any other code.
std::string editionIdentifier(int code);

} // namespace rules
