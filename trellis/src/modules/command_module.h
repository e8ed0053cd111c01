#pragma once
// A module as a table of named commands, each answering now or later.
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "trellis/module.h"

namespace trellis {

class CommandModule : public Module {
public:
    using Handler = std::function<void(const Invocation&, Reply)>;
    using SyncHandler = std::function<Result<Answer>(const Invocation&)>;

    explicit CommandModule(std::string name, std::string_view pageScript = {})
        : name_(std::move(name)), pageScript_(pageScript) {}

    std::string_view name() const override { return name_; }
    Result<void> initialize(App&, const nlohmann::json*) override { return success(); }
    std::string_view pageScript() const override { return pageScript_; }
    bool handles(std::string_view command) const override { return commands_.contains(command); }
    void invoke(const Invocation& call, Reply reply) override;

protected:
    void on(std::string command, Handler handler);
    void onSync(std::string command, SyncHandler handler);
    // Commands this desktop does not offer: each answers so.
    void unavailable(std::initializer_list<const char*> commands);

private:
    std::string name_;
    std::string_view pageScript_;
    std::map<std::string, Handler, std::less<>> commands_;
};

}  // namespace trellis
