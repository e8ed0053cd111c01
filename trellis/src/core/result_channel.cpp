#include "core/result_channel.h"

namespace trellis {

std::uint64_t ResultChannel::park(std::string payload) {
    const std::uint64_t id = next_++;
    parked_.emplace(id, std::move(payload));
    return id;
}

std::optional<std::string> ResultChannel::take(std::uint64_t id) {
    auto it = parked_.find(id);
    if (it == parked_.end()) return std::nullopt;
    std::string payload = std::move(it->second);
    parked_.erase(it);
    return payload;
}

}  // namespace trellis
