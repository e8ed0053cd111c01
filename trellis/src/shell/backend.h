#pragma once
// The narrow interface between the app manager and the one back end.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "shell/shell_bridge.h"
#include "trellis/app.h"
#include "trellis/context.h"
#include "trellis/result.h"

namespace trellis {

class Backend {
public:
    virtual ~Backend() = default;
    virtual Result<void> createWindow(const WindowDefinition& definition) = 0;
    virtual Window* findWindow(std::string_view label) = 0;
    // Runs the event loop on the calling thread, wiring every web view to the
    // bridge; onReady runs once, first. Returns when the last window has closed.
    virtual int run(ShellBridge& bridge, std::function<void()> onReady) = 0;
};

// Made by the back end this build links; fails when the event loop cannot
// start (no display). The context outlives the back end.
Result<std::unique_ptr<Backend>> makeBackend(const AppContext& context);

// The back end's image library: the image decoded and scaled to size x size,
// as RGBA; nothing when the bytes do not decode.
std::optional<RgbaImage> decodeWindowIcon(std::span<const std::uint8_t> image, std::uint32_t size);

}  // namespace trellis
