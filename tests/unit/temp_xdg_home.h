/*
 * Makes a fresh directory under /tmp and points HOME and the three XDG variables into it. On
 * destruction each variable gets back its earlier value, or is unset if it had none, and the
 * directory tree is removed. Copying is deleted so that only one object restores and removes.
 */
#pragma once
// A temporary home folder with the XDG variables pointing into it; the old
// environment comes back when the fixture ends.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace testing_support {

class TempXdgHome {
public:
    TempXdgHome() {
        char pattern[] = "/tmp/trellis-home-XXXXXX";
        root_ = mkdtemp(pattern);
        set("HOME", root_);
        set("XDG_CONFIG_HOME", root_ + "/config");
        set("XDG_DATA_HOME", root_ + "/share");
        set("XDG_CACHE_HOME", root_ + "/cache");
    }
    ~TempXdgHome() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempXdgHome(const TempXdgHome&) = delete;
    TempXdgHome& operator=(const TempXdgHome&) = delete;

    const std::string& root() const { return root_; }

private:
    void set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        // emplace keeps the first saved value for a name, so setting the same variable twice still
        // restores the value from before the fixture.
        saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::string root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace testing_support
