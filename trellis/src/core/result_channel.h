#pragma once
// Large results wait here until the document they were made for pulls them
// with the channel module's fetch command. Each waits under an id that cannot
// be guessed, is handed out once and only to its document, and waits only
// while that document is shown: what still waits when the document goes is
// dropped, and a result that comes later is never parked.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "trellis/document_id.h"

namespace trellis {

class ResultChannel {
public:
    // The document a result waits for.
    using Owner = DocumentId;

    // The document is shown from now on: results may wait for it.
    void open(Owner owner) { open_.insert(owner); }
    // The document has gone: everything waiting for it is dropped, and
    // nothing waits for it again.
    void close(Owner owner);
    bool isOpen(Owner owner) const { return open_.contains(owner); }

    // The id to fetch the payload with: 128 random bits as 32 hex digits.
    // Parks nothing for an owner that is not open, and answers nothing.
    std::optional<std::string> park(Owner owner, std::string payload);
    std::optional<std::string> take(Owner owner, const std::string& id);
    std::size_t waiting() const { return parked_.size(); }

private:
    std::set<Owner> open_;
    std::map<std::pair<Owner, std::string>, std::string> parked_;
};

}  // namespace trellis
