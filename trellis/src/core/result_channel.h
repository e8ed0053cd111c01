#pragma once
// Large results wait here until the page pulls them with the channel
// module's fetch command; each is handed out once.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace trellis {

class ResultChannel {
public:
    std::uint64_t park(std::string payload);
    std::optional<std::string> take(std::uint64_t id);
    std::size_t waiting() const { return parked_.size(); }

private:
    std::uint64_t next_ = 1;
    std::map<std::uint64_t, std::string> parked_;
};

}  // namespace trellis
