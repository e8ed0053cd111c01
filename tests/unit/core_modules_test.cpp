/*
 * Runs each built-in module from makeCoreModules through ModuleRunner. The runner supplies a fake
 * platform whose window state, injected scripts, popups and app context the tests read back after
 * each command. Each test picks a module by name, runs commands with JSON arguments, and checks
 * either the returned value or the error text from errorOf. The channel module is built separately
 * against its own ResultChannel, so results can be parked in it and fetched back by id.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "modules/core_modules.h"
#include "unit/module_runner.h"
#include "unit/temp_xdg_home.h"

namespace {

using testing_support::errorOf;
using testing_support::ModuleRunner;

// The channel that makeCoreModules requires; these tests never park anything in it.
trellis::ResultChannel unusedChannel;

// Builds a new full set of core modules and keeps only the one with the given name; the others are
// destroyed on return, and an unknown name yields null.
std::unique_ptr<trellis::Module> coreModule(std::string_view name) {
    for (auto& module : trellis::makeCoreModules(unusedChannel))
        if (module->name() == name) return std::move(module);
    return nullptr;
}

TEST(CoreModules, RegisteredInOrderWithTheChannelLast) {
    std::vector<std::string> names;
    for (const auto& module : trellis::makeCoreModules(unusedChannel)) names.emplace_back(module->name());
    EXPECT_EQ(names, (std::vector<std::string>{"path", "event", "window", "webview", "app", "resources", "image",
                                               "menu", "tray", "__trellis_channel__"}));
}

// Some rows show path behaviour: join restarts at an absolute part, resolve goes from "/x" through
// "y", ".." and "z" to "/x/z", and join given one string instead of an array fails.
TEST(PathModule, Commands) {
    ModuleRunner runner;
    auto path = coreModule("path");
    struct Row {
        const char* command;
        nlohmann::json args;
        nlohmann::json expected;  // null: an error
    };
    const Row rows[] = {
        {"basename", {{"path", "/a/b/c.txt"}}, "c.txt"},
        {"basename", {{"path", "/a/b/c.txt"}, {"ext", ".txt"}}, "c"},
        {"basename", {{"path", "/a/b/"}}, "b"},
        {"basename", {{"path", "/"}}, nullptr},
        {"dirname", {{"path", "/a/b/c.txt"}}, "/a/b"},
        {"dirname", {{"path", "/"}}, nullptr},
        {"extname", {{"path", "/a/b/c.tar.gz"}}, "gz"},
        {"extname", {{"path", "/a/b/c"}}, nullptr},
        {"is_absolute", {{"path", "/a"}}, true},
        {"is_absolute", {{"path", "a/b"}}, false},
        {"normalize", {{"path", "/a/./b/../c/"}}, "/a/c"},
        {"normalize", {{"path", ""}}, "."},
        {"join", {{"paths", {"a", "b/../c", "d"}}}, "a/c/d"},
        {"join", {{"paths", {"a", "/abs"}}}, "/abs"},
        {"resolve", {{"paths", {"/x", "y", "..", "z"}}}, "/x/z"},
        {"join", {{"paths", "a"}}, nullptr},
        {"resolve_directory", {{"directory", "Nowhere"}}, nullptr},
    };
    for (const Row& row : rows) {
        auto answer = runner.run(*path, row.command, row.args);
        if (row.expected.is_null()) {
            EXPECT_FALSE(answer) << row.command << " " << row.args;
        } else {
            EXPECT_TRUE(answer) << row.command << " " << row.args << ": " << errorOf(answer);
            if (answer) {
                EXPECT_EQ(answer.value(), row.expected) << row.command << " " << row.args;
            }
        }
    }
    // resolve_directory derives AppLog from XDG_DATA_HOME; the value is fixed here so the result
    // is predictable. The setting stays for the rest of the test process.
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(runner.run(*path, "resolve_directory", {{"directory", "AppLog"}, {"path", "today.log"}}).value(),
              "/xdg/data/com.quorvane.desktop/logs/today.log");
}

TEST(WindowModule, AnswersTheStateQueriesOfTheCallingWindow) {
    ModuleRunner runner;
    auto window = coreModule("window");
    runner.platform.window.flags[trellis::WindowFlag::Maximized] = true;
    EXPECT_EQ(runner.run(*window, "inner_size").value(), (nlohmann::json{{"width", 1380}, {"height", 880}}));
    EXPECT_EQ(runner.run(*window, "scale_factor").value(), 1.0);
    EXPECT_EQ(runner.run(*window, "is_maximized").value(), true);
    EXPECT_EQ(runner.run(*window, "is_fullscreen").value(), false);
    EXPECT_EQ(runner.run(*window, "get_all_windows").value(), (nlohmann::json{"main"}));
    EXPECT_EQ(runner.run(*window, "title", {{"label", "main"}}).value(), "Fake");
    EXPECT_EQ(errorOf(runner.run(*window, "title", {{"label", "other"}})), "window not found: other");

    // Toggling maximise on a window that cannot be resized still succeeds but does nothing;
    // toggles counts the toggles that actually happened.
    EXPECT_TRUE(runner.run(*window, "internal_toggle_maximize"));
    EXPECT_EQ(runner.platform.window.toggles, 0) << "a window that cannot be resized does not maximise";
    runner.platform.window.flags[trellis::WindowFlag::Resizable] = true;
    EXPECT_EQ(runner.run(*window, "internal_toggle_maximize").value(), nullptr);
    EXPECT_EQ(runner.platform.window.toggles, 1);

    // handles() tells which commands a module serves; these four belong to no handler in the
    // window module.
    for (const char* command : {"activity_name", "scene_identifier", "set_title", "start_dragging"})
        EXPECT_FALSE(window->handles(command)) << command;
    EXPECT_NE(window->pageScript().find("data-trellis-drag-region"), std::string_view::npos);
    // The webview module does not serve internal_toggle_devtools; webview_size answers with the
    // same fake window size.
    EXPECT_FALSE(coreModule("webview")->handles("internal_toggle_devtools"));
    EXPECT_EQ(runner.run(*coreModule("webview"), "webview_size").value(),
              (nlohmann::json{{"width", 1380}, {"height", 880}}));
}

TEST(AppModule, ReportsTheIdentity) {
    ModuleRunner runner;
    auto app = coreModule("app");
    EXPECT_EQ(runner.run(*app, "version").value(), "0.1.0");
    EXPECT_EQ(runner.run(*app, "name").value(), "Quorvane Zeduzuzo OS");
    EXPECT_EQ(runner.run(*app, "identifier").value(), "com.quorvane.desktop");
    EXPECT_EQ(runner.run(*app, "trellis_version").value(), std::string(trellis::kTrellisVersion));
    // register_listener needs an event argument; the call fails without one.
    EXPECT_EQ(runner.run(*app, "register_listener", {{"event", "back-button"}}).value(), nullptr);
    EXPECT_FALSE(runner.run(*app, "register_listener"));
}

TEST(EventModule, DeliversToListeningPagesOnly) {
    ModuleRunner runner;
    auto event = coreModule("event");
    auto& scripts = runner.platform.window.scripts;
    // listen returns the handler id it was given. emit injects a script only when some listener is
    // waiting for that event name.
    EXPECT_EQ(runner.run(*event, "listen", {{"event", "saved"}, {"handler", 7}}).value(), 7);
    EXPECT_TRUE(runner.run(*event, "emit", {{"event", "other"}, {"payload", 1}}));
    EXPECT_TRUE(scripts.empty());
    // The payload carries a closing script tag and U+2028; the check below shows U+2028 does not
    // reach the script unescaped.
    EXPECT_TRUE(runner.run(*event, "emit", {{"event", "saved"}, {"payload", {{"text", "</script>\u2028"}}}}));
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_NE(scripts[0].find("\"ids\":[7]"), std::string::npos) << scripts[0];
    EXPECT_EQ(scripts[0].find("\u2028"), std::string::npos) << "payload written as ASCII";
    // emit_to injects a script only when the target matches this window: label "other" adds
    // nothing, while the plain label "main" adds one.
    EXPECT_TRUE(runner.run(*event, "emit_to", {{"target", {{"label", "other"}}}, {"event", "saved"}}));
    EXPECT_EQ(scripts.size(), 1u);
    EXPECT_TRUE(runner.run(*event, "emit_to", {{"target", "main"}, {"event", "saved"}}));
    EXPECT_EQ(scripts.size(), 2u);
    // After unlisten the event injects nothing more; an event name containing a space and '!' is
    // refused.
    EXPECT_TRUE(runner.run(*event, "unlisten", {{"event", "saved"}, {"eventId", 7}}));
    EXPECT_TRUE(runner.run(*event, "emit", {{"event", "saved"}}));
    EXPECT_EQ(scripts.size(), 2u);
    EXPECT_FALSE(runner.run(*event, "emit", {{"event", "bad name!"}}));
}

TEST(ImageAndResources, ImagesLiveUntilClosed) {
    ModuleRunner runner;
    auto image = coreModule("image");
    auto resources = coreModule("resources");
    // new takes width × height × 4 bytes, so 2×1 needs 8; the 3-byte array further down fails.
    auto rid = runner.run(*image, "new", {{"rgba", {1, 2, 3, 4, 5, 6, 7, 8}}, {"width", 2}, {"height", 1}});
    ASSERT_TRUE(rid) << errorOf(rid);
    EXPECT_EQ(runner.run(*image, "size", {{"rid", rid.value()}}).value(), (nlohmann::json{{"width", 2}, {"height", 1}}));
    EXPECT_EQ(runner.run(*image, "rgba", {{"rid", rid.value()}}).value(), (nlohmann::json{1, 2, 3, 4, 5, 6, 7, 8}));
    // Images close through the resources module; afterwards both size and a second close fail.
    EXPECT_TRUE(runner.run(*resources, "close", {{"rid", rid.value()}}));
    EXPECT_FALSE(runner.run(*image, "size", {{"rid", rid.value()}}));
    EXPECT_FALSE(runner.run(*resources, "close", {{"rid", rid.value()}}));
    EXPECT_FALSE(runner.run(*image, "new", {{"rgba", {1, 2, 3}}, {"width", 2}, {"height", 1}}));
    EXPECT_FALSE(runner.run(*image, "from_bytes", {{"bytes", {1, 2, 3}}}));
    // A page names the file: outside the file-access scope it is not read.
    EXPECT_EQ(errorOf(runner.run(*image, "from_path", {{"path", "/usr/share/pixmaps/debian-logo.png"}})),
              "forbidden path: /usr/share/pixmaps/debian-logo.png");
}

// A 2x1 PNG whose RGBA pixels are 1, 2, ..., 8.
constexpr std::uint8_t kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x64, 0x62, 0x66, 0x61, 0x65, 0x63, 0xe7, 0x00, 0x00, 0x00, 0x81, 0x00,
    0x25, 0x98, 0x75, 0xd0, 0x9f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Grants allow everything under $APPDATA and deny the web-view data directory. The rows expect
// links to be judged by where they lead, not by the path text. A relative link inside the tree is
// read. Links out to the home root or into the denied directory are refused, even though the text
// "/nope/../" would fold into the allowed tree. A directory passes the scope check but fails at
// reading, with the OS error.
TEST(ImageAndResources, FromPathReadsOnlyWhatTheFileScopeAdmits) {
    namespace fs = std::filesystem;
    testing_support::TempXdgHome home;
    const std::string data = home.root() + "/share/com.quorvane.desktop";
    fs::create_directories(data + "/EBWebView");
    fs::create_directories(data + "/pictures");
    // The same image is placed inside the allowed tree, in the home root outside it, and in the
    // denied directory.
    for (const auto& file : {data + "/pictures/pixel.png", home.root() + "/pixel.png", data + "/EBWebView/pixel.png"})
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng);
    fs::create_symlink(home.root(), data + "/home-link");
    fs::create_symlink(data + "/EBWebView", data + "/wv-link");
    fs::create_symlink("pictures", data + "/pictures-link");

    ModuleRunner runner;
    trellis::ResolvedGrants grants;
    grants.globalScopes["fs"].allow.push_back({{"path", "$APPDATA/**"}});
    grants.globalScopes["fs"].deny.push_back({{"path", "$APPLOCALDATA/EBWebView/**"}});
    // The app context gets an authority with no catalogues and only these fs global scopes.
    runner.platform.appContext.permissionAuthority = trellis::AccessAuthority({}, std::move(grants));
    auto image = coreModule("image");
    const struct {
        std::string path;
        std::string error;  // empty: the image is read
    } rows[] = {
        {data + "/pictures/pixel.png", ""},
        {data + "/pictures-link/pixel.png", ""},
        {data + "/nope/../home-link/pixel.png", "forbidden path: " + data + "/nope/../home-link/pixel.png"},
        {data + "/nope/../wv-link/pixel.png", "forbidden path: " + data + "/nope/../wv-link/pixel.png"},
        {data + "/pictures", "failed to read file " + data + "/pictures: Is a directory"},
    };
    for (const auto& row : rows) {
        auto rid = runner.run(*image, "from_path", {{"path", row.path}});
        if (!row.error.empty()) {
            EXPECT_EQ(errorOf(rid), row.error) << row.path;
            continue;
        }
        ASSERT_TRUE(rid) << row.path << ": " << errorOf(rid);
        EXPECT_EQ(runner.run(*image, "rgba", {{"rid", rid.value()}}).value(), (nlohmann::json{1, 2, 3, 4, 5, 6, 7, 8}))
            << row.path;
    }
}

// A parked result waits only for the document it was parked for. fetch from the runner's document
// finds only that document's result and removes it once handed out.
TEST(ChannelModule, HandsOutEachParkedResultOnce) {
    ModuleRunner runner;
    trellis::ResultChannel parked;
    auto channel = trellis::makeChannelModule(parked);
    const trellis::DocumentId caller = runner.platform.site.document, other{99};
    parked.open(caller);
    parked.open(other);
    // park returns the text id used by fetch; value() expects parking to succeed after open.
    const auto id = parked.park(caller, R"({"big":true})").value();
    const auto othersId = parked.park(other, R"({"other":true})").value();
    EXPECT_EQ(errorOf(runner.run(*channel, "fetch", {{"id", othersId}})),
              "nothing waits in the channel under id " + othersId)
        << "a result waits only for the document it was parked for";
    EXPECT_EQ(runner.run(*channel, "fetch", {{"id", id}}).value(), (nlohmann::json{{"big", true}}));
    EXPECT_FALSE(runner.run(*channel, "fetch", {{"id", id}})) << "handed out once";
}

TEST(ChannelModule, AnIdThatIsNoTextNamesNothingAndIsNeverWrittenOut) {
    ModuleRunner runner;
    trellis::ResultChannel parked;
    auto channel = trellis::makeChannelModule(parked);
    parked.open(runner.platform.site.document);
    const std::string id = parked.park(runner.platform.site.document, "1").value();
    const std::pair<nlohmann::json, const char*> rows[] = {
        {999, "999"},
        {true, "true"},
        {nlohmann::json::array({id}), "array"},
        {nlohmann::json{{"id", id}}, "object"},
    };
    // fetch accepts only a text id. Numbers and booleans appear in the error as their JSON text,
    // arrays and objects only by their kind, and the real id stays usable afterwards.
    for (const auto& [given, named] : rows)
        EXPECT_EQ(errorOf(runner.run(*channel, "fetch", {{"id", given}})),
                  std::string("nothing waits in the channel under id ") + named);
    EXPECT_TRUE(runner.run(*channel, "fetch", {{"id", id}})) << "still waiting for its text id";
}

TEST(MenuModule, BuildsMenusAndPopsThemUp) {
    ModuleRunner runner;
    auto menu = coreModule("menu");
    // new returns a resource id, and the run helper adds it to the arguments of every later call;
    // an item is either an object or the string "Separator".
    auto rid = runner.run(*menu, "new", {{"items", {{{"id", "open"}, {"text", "Open"}}, "Separator"}}});
    ASSERT_TRUE(rid) << errorOf(rid);
    auto run = [&](const char* command, nlohmann::json args) {
        args["rid"] = rid.value();
        return runner.run(*menu, command, args);
    };
    EXPECT_TRUE(run("append", {{"items", {{{"id", "wrap"}, {"text", "Wrap"}, {"checked", false}}}}}));
    EXPECT_TRUE(run("prepend", {{"items", {{{"id", "new"}, {"text", "New"}, {"accelerator", "<Control>n"}}}}}));
    EXPECT_TRUE(run("set_checked", {{"id", "wrap"}, {"checked", true}}));
    EXPECT_TRUE(run("set_enabled", {{"id", "open"}, {"enabled", false}}));
    EXPECT_TRUE(run("set_text", {{"id", "open"}, {"text", "Open…"}}));
    EXPECT_EQ(run("is_checked", {{"id", "wrap"}}).value(), true);
    EXPECT_EQ(run("is_enabled", {{"id", "open"}}).value(), false);
    EXPECT_EQ(run("text", {{"id", "open"}}).value(), "Open…");
    std::vector<std::string> ids;
    // After the prepend and append there are four items: the prepended one, the two from new, and
    // the appended one; only the ends are checked.
    const auto items = run("items", {});
    for (const auto& item : items.value()) ids.push_back(item["id"]);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], "new");
    EXPECT_EQ(ids[3], "wrap");
    // remove_at answers with the item it removed.
    EXPECT_EQ(run("remove_at", {{"position", 0}}).value()["id"], "new");
    EXPECT_TRUE(run("remove", {{"id", "wrap"}}));
    // get on an unknown id answers null instead of failing, while text on the same id fails.
    EXPECT_EQ(run("get", {{"id", "wrap"}}).value(), nullptr);
    EXPECT_EQ(errorOf(run("text", {{"id", "wrap"}})), "menu item not found: wrap");
    // The fake desktop activates the first entry.
    EXPECT_EQ(run("popup", {}).value(), "open");
    // popups records what was shown: two entries remain after removing "new" and "wrap".
    EXPECT_EQ(runner.platform.popups.back().size(), 2u);
    EXPECT_EQ(errorOf(run("set_icon", {})), "plugin:menu|set_icon is not available on this platform");
    // An unknown resource id makes menu commands fail.
    EXPECT_FALSE(runner.run(*menu, "items", {{"rid", 999}}));
}

TEST(TrayModule, SaysItIsNotAvailableHere) {
    ModuleRunner runner;
    // set_tooltip reports that it is unavailable, in the same form as menu's set_icon.
    EXPECT_EQ(errorOf(runner.run(*coreModule("tray"), "set_tooltip")),
              "plugin:tray|set_tooltip is not available on this platform");
}

}  // namespace
