/*
 * Registers the "image" commands, which turn RGBA byte lists, encoded bytes or a file into
 * RgbaImage resources and read them back by resource id. The creating commands store the image in
 * the call site's resource table and answer with its id. The "rgba" and "size" commands fetch the
 * image again through imageOf, using the "rid" argument.
 */
#include "core/descriptor_io.h"
#include "trellis/call_site.h"
#include "modules/args.h"
#include "modules/core_modules.h"
#include "modules/fs_scope_of.h"
#include "trellis/config.h"

namespace trellis {
namespace {

// Reads a JSON array of integers as bytes; any element that is not an integer in 0..255, such as
// 256 or 1.5, fails the whole argument.
Result<std::vector<std::uint8_t>> byteArray(const nlohmann::json& args, std::string_view name) {
    const nlohmann::json* value = argAt(args, name);
    if (!value || !value->is_array()) return Error{"invalid args `" + std::string(name) + "`: expected bytes"};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value->size());
    for (const auto& item : *value) {
        if (!item.is_number_integer() || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255)
            return Error{"invalid args `" + std::string(name) + "`: expected bytes"};
        bytes.push_back(item.get<std::uint8_t>());
    }
    return bytes;
}

class ImageModule final : public CommandModule {
public:
    ImageModule() : CommandModule("image") {
        onSync("new", [](const Invocation& call) -> Result<nlohmann::json> {
            auto rgba = TRELLIS_TRY(byteArray(call.args, "rgba"));
            auto width = TRELLIS_TRY(arg<std::uint64_t>(call.args, "width"));
            auto height = TRELLIS_TRY(arg<std::uint64_t>(call.args, "height"));
            // Four bytes per pixel: a 2 by 3 image needs exactly 24 bytes.
            if (width * height * 4 != rgba.size())
                return Error{"image data does not match width and height"};
            return add(call, RgbaImage{std::move(rgba), static_cast<std::uint32_t>(width),
                                       static_cast<std::uint32_t>(height)});
        });
        onSync("from_bytes", [](const Invocation& call) -> Result<nlohmann::json> {
            auto bytes = TRELLIS_TRY(byteArray(call.args, "bytes"));
            return add(call, TRELLIS_TRY(call.site.platform.decodeImage(bytes)));
        });
        // A page names the file, so it is read only inside the file-access scope.
        onSync("from_path", [](const Invocation& call) -> Result<nlohmann::json> {
            auto path = TRELLIS_TRY(arg<std::string>(call.args, "path"));
            // The path is checked against the "fs" global scope only, with no command scopes, and
            // the file is read only once the path is admitted.
            auto admitted = TRELLIS_TRY(fsGlobalScope(call).admit(path, std::nullopt));
            const auto bytes = TRELLIS_TRY(readWhole(admitted));
            // The read bytes are viewed as unsigned bytes through a span for the platform decoder.
            return add(call, TRELLIS_TRY(call.site.platform.decodeImage(
                                 std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))));
        });
        onSync("rgba", [](const Invocation& call) -> Result<nlohmann::json> {
            auto image = TRELLIS_TRY(imageOf(call));
            return nlohmann::json(image->rgba);
        });
        onSync("size", [](const Invocation& call) -> Result<nlohmann::json> {
            auto image = TRELLIS_TRY(imageOf(call));
            return nlohmann::json{{"width", image->width}, {"height", image->height}};
        });
    }

private:
    static nlohmann::json add(const Invocation& call, RgbaImage image) {
        // Answers with the id the resource table assigns, which later commands pass back as "rid".
        return nlohmann::json(call.site.resources.add(std::move(image)));
    }
    static Result<RgbaImage*> imageOf(const Invocation& call) {
        auto rid = TRELLIS_TRY(arg<std::uint64_t>(call.args, "rid"));
        // Fails if "rid" is missing or not an unsigned integer; otherwise passes on the table's
        // result for that id.
        return call.site.resources.get<RgbaImage>(rid);
    }
};

}  // namespace

std::unique_ptr<Module> makeImageModule() { return std::make_unique<ImageModule>(); }

}  // namespace trellis
