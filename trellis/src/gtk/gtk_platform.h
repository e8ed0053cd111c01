#pragma once
// The desktop as GTK, GIO and libnotify give it to modules.
#include <libnotify/notify.h>

#include <map>
#include <memory>
#include <vector>

#include "core/gobject_ptr.h"
#include "gtk/gtk_window.h"
#include "trellis/platform.h"

namespace trellis {

using WindowList = std::vector<std::unique_ptr<GtkWebviewWindow>>;

class GtkPlatform final : public Platform {
public:
    // Both outlive the platform; windows is the back end's list of open windows.
    GtkPlatform(const AppContext& context, const WindowList& windows) : context_(context), windows_(windows) {}

    const AppContext& context() const override { return context_; }
    std::vector<PlatformWindow*> windows() override;
    std::vector<MonitorInfo> monitors() const override;
    std::optional<MonitorInfo> primaryMonitor() const override;
    std::optional<MonitorInfo> monitorAt(PixelPosition point) const override;
    PixelPosition cursorPosition() const override;
    void openAddress(const std::string& address, std::function<void(Result<void>)> done) override;
    void showMessage(PlatformWindow& parent, MessageRequest request,
                     std::function<void(std::optional<std::string>)> done) override;
    void chooseFiles(PlatformWindow& parent, FileRequest request,
                     std::function<void(std::vector<std::string>)> done) override;
    void popupMenu(PlatformWindow& parent, std::vector<MenuEntry> entries,
                   std::function<void(std::optional<std::string>)> done) override;
    Result<std::uint32_t> notify(const NotificationRequest& request) override;
    void closeNotification(std::uint32_t id) override;
    Result<RgbaImage> decodeImage(std::span<const std::uint8_t> bytes) const override;

private:
    // The GTK window of one of ours; null for a window that is gone.
    GtkWindow* gtkWindowOf(const PlatformWindow& window) const;

    const AppContext& context_;
    const WindowList& windows_;
    std::map<std::uint32_t, GObjectPtr<NotifyNotification>> notifications_;
};

}  // namespace trellis
