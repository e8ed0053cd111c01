#pragma once
// The permission catalogues, the stored command grants and the file-access
// global scope of the program, built from constants.
#include "trellis/access_authority.h"
#include "trellis/permissions.h"

namespace quorvane::manifest {

// All fifteen catalogues, keyed by catalogue name.
trellis::CatalogueTable catalogueTable();

// The allowed grants: 121 identifiers, 150 grants, each for window "main" and
// the local origin. A window pattern that fails to compile is a fatal stop.
trellis::GrantTable allowedGrants(const trellis::GlobPattern& mainWindow);

// The file-access module's global scope ("fs" entry of the global scopes).
trellis::ScopeLists fsGlobalScope();

}  // namespace quorvane::manifest
