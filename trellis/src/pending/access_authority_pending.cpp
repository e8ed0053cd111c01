// Link placeholder until the access authority's own definitions are merged in:
// it admits nothing. The linker takes it only when trellis_core defines
// neither symbol; delete this file (and its target) once it does.
#include "trellis/access_authority.h"

namespace trellis {

std::optional<std::vector<CommandGrant>> AccessAuthority::lookup(std::string_view, std::string_view, std::string_view,
                                                                 const CallerOrigin&) const {
    return std::nullopt;
}

ScopeState AccessAuthority::globalScopeState(std::string_view) const { return {}; }

}  // namespace trellis
