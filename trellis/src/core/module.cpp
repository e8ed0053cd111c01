/*
 * The base module answers every call with a "no handler" error.
 */
#include "trellis/module.h"

#include <nlohmann/json.hpp>

namespace trellis {

void Module::invoke(const Invocation&, Reply reply) { reply(Error{"no handler"}); }

}  // namespace trellis
