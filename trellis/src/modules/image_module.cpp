#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "call_site.h"
#include "core/descriptor_io.h"
#include "core/gobject_ptr.h"
#include "modules/args.h"
#include "modules/core_modules.h"
#include "modules/fs_scope_of.h"
#include "trellis/config.h"

namespace trellis {
namespace {

RgbaImage fromPixbuf(GdkPixbuf* decoded) {
    GObjectPtr<GdkPixbuf> rgba(gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0));
    RgbaImage image;
    image.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(rgba.get()));
    image.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(rgba.get()));
    const int stride = gdk_pixbuf_get_rowstride(rgba.get());
    const guint8* pixels = gdk_pixbuf_read_pixels(rgba.get());
    image.rgba.resize(std::size_t{image.width} * image.height * 4);
    for (std::uint32_t row = 0; row < image.height; ++row)
        std::memcpy(image.rgba.data() + std::size_t{row} * image.width * 4, pixels + std::size_t(row) * stride,
                    std::size_t{image.width} * 4);
    return image;
}

Result<RgbaImage> decode(const std::vector<std::uint8_t>& bytes) {
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    GError* raw = nullptr;
    const bool ok = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &raw) &&
                    gdk_pixbuf_loader_close(loader.get(), &raw);
    ErrorPtr error(raw);
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (!pixbuf) return Error{std::string("failed to decode image: ") + (error ? error->message : "unknown format")};
    return fromPixbuf(pixbuf);
}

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
            auto rgba = byteArray(call.args, "rgba");
            if (!rgba) return rgba.error();
            auto width = arg<std::uint64_t>(call.args, "width");
            if (!width) return width.error();
            auto height = arg<std::uint64_t>(call.args, "height");
            if (!height) return height.error();
            if (width.value() * height.value() * 4 != rgba.value().size())
                return Error{"image data does not match width and height"};
            return add(call, RgbaImage{std::move(rgba).value(), static_cast<std::uint32_t>(width.value()),
                                       static_cast<std::uint32_t>(height.value())});
        });
        onSync("from_bytes", [](const Invocation& call) -> Result<nlohmann::json> {
            auto bytes = byteArray(call.args, "bytes");
            if (!bytes) return bytes.error();
            auto image = decode(bytes.value());
            if (!image) return image.error();
            return add(call, std::move(image).value());
        });
        // A page names the file, so it is read only inside the file-access scope.
        onSync("from_path", [](const Invocation& call) -> Result<nlohmann::json> {
            auto path = arg<std::string>(call.args, "path");
            if (!path) return path.error();
            auto admitted = fsGlobalScope(call).admit(path.value(), std::nullopt);
            if (!admitted) return admitted.error();
            auto bytes = readWhole(admitted.value());
            if (!bytes) return bytes.error();
            auto image = decode(std::vector<std::uint8_t>(bytes.value().begin(), bytes.value().end()));
            if (!image) return image.error();
            return add(call, std::move(image).value());
        });
        onSync("rgba", [](const Invocation& call) -> Result<nlohmann::json> {
            auto image = imageOf(call);
            if (!image) return image.error();
            return nlohmann::json(image.value()->rgba);
        });
        onSync("size", [](const Invocation& call) -> Result<nlohmann::json> {
            auto image = imageOf(call);
            if (!image) return image.error();
            return nlohmann::json{{"width", image.value()->width}, {"height", image.value()->height}};
        });
    }

private:
    static nlohmann::json add(const Invocation& call, RgbaImage image) {
        return nlohmann::json(call.site.resources.add(std::move(image)));
    }
    static Result<RgbaImage*> imageOf(const Invocation& call) {
        auto rid = arg<std::uint64_t>(call.args, "rid");
        if (!rid) return rid.error();
        return call.site.resources.get<RgbaImage>(rid.value());
    }
};

}  // namespace

std::unique_ptr<Plugin> makeImageModule() { return std::make_unique<ImageModule>(); }

}  // namespace trellis
