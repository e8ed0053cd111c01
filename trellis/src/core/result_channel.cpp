/*
 * Payloads wait in a map keyed by owner and an id from randomId: park refuses owners not open,
 * take hands each payload out once and then erases it, and close drops the owner together with its
 * payloads.
 */
#include "core/result_channel.h"

#include <array>
#include <cstdint>

#include "core/os_random.h"

namespace trellis {
namespace {

std::string randomId() {
    std::array<std::uint8_t, 16> bits{};
    osRandomBytes(bits);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(bits.size() * 2);
    for (std::uint8_t byte : bits) {
        id.push_back(kHex[byte >> 4]);
        id.push_back(kHex[byte & 0xf]);
    }
    return id;
}

}  // namespace

void ResultChannel::close(Owner owner) {
    open_.erase(owner);
    // Keys pair owner with id, so this sweeps every payload parked for owner.
    std::erase_if(parked_, [owner](const auto& entry) { return entry.first.first == owner; });
}

std::optional<std::string> ResultChannel::park(Owner owner, std::string payload) {
    if (!isOpen(owner)) return std::nullopt;
    std::string id = randomId();
    parked_.emplace(std::make_pair(owner, id), std::move(payload));
    return id;
}

std::optional<std::string> ResultChannel::take(Owner owner, const std::string& id) {
    // An id parked for another owner is not found, because the lookup needs both halves of the
    // key.
    auto it = parked_.find(std::make_pair(owner, id));
    if (it == parked_.end()) return std::nullopt;
    std::string payload = std::move(it->second);
    parked_.erase(it);
    return payload;
}

}  // namespace trellis
