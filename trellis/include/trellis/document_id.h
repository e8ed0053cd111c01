#pragma once
// Names one document shown in a web view, from its commit until another
// commits in the same view or the view goes. No two documents of a process
// share one.
#include <cstdint>

namespace trellis {

enum class DocumentId : std::uint64_t {};

}  // namespace trellis
