#pragma once
// Large results wait here until the page they were made for pulls them with
// the channel module's fetch command. Each waits under an id that cannot be
// guessed, is handed out once and only to the web view it was parked for,
// and is dropped when that view moves to another document or goes away.
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace trellis {

class ResultChannel {
public:
    // The web view a result waits for: any address that stands for it while it lives.
    using Owner = const void*;

    // The id to fetch the payload with: 128 random bits as 32 hex digits.
    std::string park(Owner owner, std::string payload);
    std::optional<std::string> take(Owner owner, const std::string& id);
    // Everything still waiting for the owner is dropped.
    void drop(Owner owner);
    std::size_t waiting() const { return parked_.size(); }

private:
    std::map<std::pair<Owner, std::string>, std::string> parked_;
};

}  // namespace trellis
