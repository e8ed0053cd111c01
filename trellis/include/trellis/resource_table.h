#pragma once
// Objects that one document holds by resource id (images, menus, line
// readers), until the resources module closes them or the document goes.
#include <any>
#include <cstdint>
#include <map>
#include <optional>

#include "trellis/result.h"

namespace trellis {

class ResourceTable {
public:
    std::uint64_t add(std::any object) {
        const std::uint64_t id = next_++;
        objects_.emplace(id, std::move(object));
        return id;
    }
    // The object under id if it is a T; an error naming the id otherwise.
    template <class T>
    Result<T*> get(std::uint64_t id) {
        auto it = objects_.find(id);
        T* object = it == objects_.end() ? nullptr : std::any_cast<T>(&it->second);
        if (!object) return Error{"resource id " + std::to_string(id) + " is invalid"};
        return object;
    }
    bool close(std::uint64_t id) { return objects_.erase(id) > 0; }
    // Closes every object; their ids stay invalid, as no id is handed out twice.
    void closeAll() { objects_.clear(); }

private:
    std::uint64_t next_ = 1;
    std::map<std::uint64_t, std::any> objects_;
};

}  // namespace trellis
