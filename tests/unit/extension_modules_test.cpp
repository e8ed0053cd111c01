/*
 * Tests the built-in extension modules against a fake platform that records what it was asked to
 * do. It covers shell opening limited to web, mail and telephone addresses, dialog replies when
 * every dialog is dismissed, and notifications tracked from notify to removal. It also covers
 * deep-link lookup when the program was started without a link. Where a command fails, the check
 * is that nothing reached the fake desktop.
 */
#include <gtest/gtest.h>

#include "trellis/modules.h"
#include "unit/module_runner.h"

namespace {

using testing_support::errorOf;
using testing_support::ModuleRunner;

TEST(ShellModule, OpensOnlyWebMailAndTelephoneAddresses) {
    ModuleRunner runner;
    auto shell = trellis::shellModule();
    // The scheme check ignores case, as the "HTTPS:" address shows.
    for (const char* address : {"https://example.com/a?b=c", "http://example.com", "mailto:a@example.com",
                                "tel:+441234", "HTTPS://example.com/"})
        EXPECT_TRUE(runner.run(*shell, "open", {{"path", address}})) << address;
    // The count of opened addresses so far, to show that no refused address adds to it.
    const auto opened = runner.platform.opened.size();
    // The refused cases include files, bare paths, script URLs, other schemes, an empty string and
    // a text with no colon.
    for (const char* address : {"file:///etc/passwd", "/etc/passwd", "javascript:alert(1)", "smb://host/share",
                                "x-scheme-handler:run", "", "https//missing-colon"}) {
        EXPECT_EQ(errorOf(runner.run(*shell, "open", {{"path", address}})),
                  "shell open refused: only http, https, mailto and tel addresses are opened")
            << address;
    }
    EXPECT_EQ(runner.platform.opened.size(), opened) << "nothing refused reached the desktop";
    // The module's page script calls the "plugin:shell|open" command.
    EXPECT_NE(shell->pageScript().find("plugin:shell|open"), std::string_view::npos);
}

TEST(DialogModule, MessageAnswersTheChosenOrDismissingLabel) {
    ModuleRunner runner;
    auto dialog = trellis::dialogModule();
    // The fake desktop dismisses every dialog.
    EXPECT_EQ(runner.run(*dialog, "message", {{"message", "hi"}}).value(), "Ok");
    // Each buttons value is answered with its dismissing label: Ok, Cancel or No.
    EXPECT_EQ(runner.run(*dialog, "message", {{"message", "sure?"}, {"buttons", "OkCancel"}}).value(), "Cancel");
    EXPECT_EQ(runner.run(*dialog, "message", {{"message", "q"}, {"buttons", "YesNo"}, {"kind", "warning"}}).value(),
              "No");
    // An unknown buttons value or kind makes the command fail.
    EXPECT_FALSE(runner.run(*dialog, "message", {{"message", "q"}, {"buttons", "Maybe"}}));
    EXPECT_FALSE(runner.run(*dialog, "message", {{"message", "q"}, {"kind", "loud"}}));
    // The open dialog answers null, as when nothing was chosen.
    EXPECT_EQ(runner.run(*dialog, "open", {{"options", {{"multiple", true}}}}).value(), nullptr);
    const auto script = dialog->pageScript();
    EXPECT_NE(script.find("'OkCancel'"), std::string_view::npos);
    // The page script must know 'OkCancel' and compare the reply against 'Ok'.
    EXPECT_NE(script.find("reply === 'Ok'"), std::string_view::npos);
}

TEST(NotificationModule, ShowsForTheDesktopAndTracksActiveOnes) {
    ModuleRunner runner;
    auto notification = trellis::notificationModule();
    // Permission is reported as granted, both when checked and when requested.
    EXPECT_EQ(runner.run(*notification, "is_permission_granted").value(), true);
    EXPECT_EQ(runner.run(*notification, "request_permission").value(), "granted");
    EXPECT_TRUE(runner.run(*notification, "notify", {{"options", {{"title", "Saved"}, {"body", "All done"}}}}));
    ASSERT_EQ(runner.platform.notified.size(), 1u);
    EXPECT_EQ(runner.platform.notified[0].body, "All done");
    // A notification without a title fails.
    EXPECT_FALSE(runner.run(*notification, "notify", {{"options", {{"body", "no title"}}}}));
    auto active = runner.run(*notification, "get_active");
    ASSERT_EQ(active.value().size(), 1u);
    // Removes the notification by the id that get_active reported. The fake records the close as
    // id 1.
    EXPECT_TRUE(runner.run(*notification, "remove_active", {{"notifications", {{{"id", active.value()[0]["id"]}}}}}));
    EXPECT_EQ(runner.platform.closed, std::vector<std::uint32_t>{1});
    // After removal, both the active and the pending lists are empty.
    EXPECT_EQ(runner.run(*notification, "get_active").value(), nlohmann::json::array());
    EXPECT_EQ(runner.run(*notification, "get_pending").value(), nlohmann::json::array());
    for (const char* command : {"batch", "cancel", "check_permissions", "create_channel", "delete_channel",
                                "list_channels", "permission_state", "register_action_types", "register_listener",
                                "remove_listener", "show"})
        EXPECT_TRUE(notification->handles(command)) << command;
}

TEST(DeepLinkModule, NoLinkStartedTheProgram) {
    ModuleRunner runner;
    // get_current answers null when no link started the program.
    EXPECT_EQ(runner.run(*trellis::deepLinkModule(), "get_current").value(), nullptr);
}

}  // namespace
