#pragma once
// The access authority as ordered JSON: absent optional fields left out,
// empty ones kept, an absent scope key written as null.
#include <nlohmann/json.hpp>

#include "trellis/access_authority.h"

namespace contextdump {

nlohmann::ordered_json authorityJson(const trellis::AccessAuthority& authority);

}  // namespace contextdump
