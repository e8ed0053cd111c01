#pragma once
#include <string>

#include "trellis/plugin.h"

namespace trellis {

// A module that so far only has its name: registered, initialised, no commands.
class NamedModule : public Plugin {
public:
    explicit NamedModule(std::string name) : name_(std::move(name)) {}
    std::string_view name() const override { return name_; }
    Result<void> initialize(App&, const nlohmann::json*) override { return success(); }

private:
    std::string name_;
};

}  // namespace trellis
