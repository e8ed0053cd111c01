// Reads the compiled Windows resources (.res) back: a sequence of resource
// headers, each followed by its data.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/gobject_ptr.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Numeric type ids as the .res headers store them: icon image, icon group, version block and
// manifest. The language id is checked on every resource.
constexpr std::uint16_t kIcon = 3, kGroupIcon = 14, kVersion = 16, kManifest = 24;
constexpr std::uint16_t kEnglishUs = 1033;

// Little-endian reads with bounds checks over one byte range.
class Reader {
public:
    // end is clamped to the vector's size, so the default SIZE_MAX means the end of the data;
    // reads are checked against end, not against the whole vector.
    explicit Reader(const Bytes& bytes, std::size_t begin = 0, std::size_t end = SIZE_MAX)
        : bytes_(bytes), pos_(begin), end_(std::min(end, bytes.size())) {}

    std::uint8_t u8() {
        // A truncated file throws, with the position in the message, instead of reading past the
        // data.
        if (pos_ >= end_) throw std::out_of_range("read past the end at " + std::to_string(pos_));
        return bytes_[pos_++];
    }
    std::uint16_t u16() {
        const std::uint16_t low = u8();
        // The low byte comes first, so bytes 0x34, 0x12 give 0x1234.
        return static_cast<std::uint16_t>(low | u8() << 8);
    }
    std::uint32_t u32() {
        const std::uint32_t low = u16();
        // Two 16-bit reads, the low half first.
        return low | std::uint32_t{u16()} << 16;
    }

    // A zero-terminated UTF-16 text of ASCII characters.
    std::string text() {
        std::string out;
        // Each UTF-16 unit is cut to its low byte, so only ASCII text comes out as written. The
        // terminating zero is consumed but not kept.
        for (std::uint16_t c = u16(); c != 0; c = u16()) out.push_back(static_cast<char>(c));
        return out;
    }
    // A resource type or name: 0xFFFF and a number, or a text.
    std::variant<std::uint16_t, std::string> id() {
        // An id starting with 0xFFFF is a number: the marker is skipped and the next 16 bits are
        // the value. Otherwise the id is read as text up to its zero.
        if (peek16() == 0xFFFF) {
            u16();
            return u16();
        }
        return text();
    }
    // Rounds the position up to a multiple of 4 counted from base. With base 0, position 22
    // becomes 24, and an already aligned position stays where it is.
    void align(std::size_t base) { pos_ = base + (pos_ - base + 3) / 4 * 4; }
    std::size_t pos() const { return pos_; }
    // seek itself is unchecked; the next read throws if the position is past end.
    void seek(std::size_t pos) { pos_ = pos; }

private:
    // Reads a value and restores the position, so id() can decide on a form before it reads.
    std::uint16_t peek16() {
        auto saved = pos_;
        auto v = u16();
        pos_ = saved;
        return v;
    }

    const Bytes& bytes_;
    std::size_t pos_;
    std::size_t end_;
};

struct Resource {
    std::variant<std::uint16_t, std::string> type;
    std::variant<std::uint16_t, std::string> name;
    std::uint16_t language = 0;
    Bytes data;
};

Bytes readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Each entry starts with the data size and the header size, then the type and the name. After
// aligning to 4 from the entry's start come the version, the flags and the language. The data
// begins headerSize bytes after the entry's start, and the next entry begins at the end of the
// data rounded up to 4. For example, an entry at 0 with a 32-byte header and no data puts the next
// entry at 32.
std::vector<Resource> readResources(const Bytes& file) {
    std::vector<Resource> out;
    Reader r(file);
    std::size_t start = 0;
    while (start < file.size()) {
        r.seek(start);
        const std::uint32_t dataSize = r.u32();
        const std::uint32_t headerSize = r.u32();
        Resource res;
        res.type = r.id();
        res.name = r.id();
        // Alignment is counted from the entry's start, because header fields are padded relative
        // to the header.
        r.align(start);
        r.u32();  // data version
        r.u16();  // memory flags
        res.language = r.u16();
        const std::size_t data = start + headerSize;
        // Throws rather than copying beyond the file when a size field is too large.
        if (data + dataSize > file.size()) throw std::out_of_range("resource data past the end");
        res.data.assign(file.begin() + static_cast<std::ptrdiff_t>(data),
                        file.begin() + static_cast<std::ptrdiff_t>(data + dataSize));
        // The file opens with an empty entry that only marks the format.
        if (!(dataSize == 0 && res.type == decltype(res.type)(std::uint16_t{0}))) out.push_back(std::move(res));
        // The data end is rounded up to 4, so an end at 1130 puts the next entry at 1132.
        start = (data + dataSize + 3) / 4 * 4;
    }
    return out;
}

const Resource* find(const std::vector<Resource>& all, std::uint16_t type, std::uint16_t name) {
    for (const auto& r : all)
        if (r.type == decltype(r.type)(type) && r.name == decltype(r.name)(name)) return &r;
    return nullptr;
}

const std::vector<Resource>& resources() {
    // Read once and shared by every test here. A file that cannot be opened gives no bytes and so
    // no resources, and those tests then report each resource as missing.
    static const std::vector<Resource> all = readResources(readFile(QUORVANE_RES_FILE));
    return all;
}

const Resource& get(std::uint16_t type, std::uint16_t name) {
    const Resource* r = find(resources(), type, name);
    // Throws when the resource is absent, so the test stops with the type and name in the message.
    if (!r) throw std::runtime_error("no resource " + std::to_string(type) + "/" + std::to_string(name));
    return *r;
}

TEST(WindowsResources, HoldsSixIconImagesTheGroupTheVersionAndTheManifestAllInEnglishUs) {
    std::map<std::uint16_t, int> perType;
    for (const auto& r : resources()) {
        // Resources with a text type or name are reported and left out of the count.
        const bool numbered = std::holds_alternative<std::uint16_t>(r.type) && std::holds_alternative<std::uint16_t>(r.name);
        EXPECT_TRUE(numbered) << "resource type or name given as a text";
        if (!numbered) continue;
        ++perType[std::get<std::uint16_t>(r.type)];
        EXPECT_EQ(r.language, kEnglishUs) << "type " << std::get<std::uint16_t>(r.type) << " name "
                                          << std::get<std::uint16_t>(r.name);
    }
    // Comparing the whole map means that any extra resource type or count fails too.
    EXPECT_EQ(perType, (std::map<std::uint16_t, int>{{kIcon, 6}, {kGroupIcon, 1}, {kVersion, 1}, {kManifest, 1}}));
    EXPECT_NE(find(resources(), kGroupIcon, 32512), nullptr);
    EXPECT_NE(find(resources(), kVersion, 1), nullptr);
    EXPECT_NE(find(resources(), kManifest, 1), nullptr);
}

TEST(WindowsResources, IconGroup32512HoldsSixPngImagesSmallestFirst) {
    const Resource& group = get(kGroupIcon, 32512);
    Reader r(group.data);
    EXPECT_EQ(r.u16(), 0);  // reserved
    EXPECT_EQ(r.u16(), 1);  // icons, not cursors
    ASSERT_EQ(r.u16(), 6);
    for (unsigned size : {16u, 24u, 32u, 48u, 64u, 256u}) {
        SCOPED_TRACE("the " + std::to_string(size) + "-pixel entry");
        // 256 does not fit in a byte, so its entry stores 0 for width and height.
        const unsigned written = size == 256 ? 0 : size;
        EXPECT_EQ(r.u8(), written);  // width
        EXPECT_EQ(r.u8(), written);  // height
        EXPECT_EQ(r.u8(), 0);        // palette colours
        EXPECT_EQ(r.u8(), 0);        // reserved
        EXPECT_EQ(r.u16(), 1);       // planes
        EXPECT_EQ(r.u16(), 32);      // bits a pixel
        // The image's byte count comes first, then the name of the icon resource it points to; the
        // two must agree.
        const std::uint32_t bytes = r.u32();
        const Resource* image = find(resources(), kIcon, r.u16());
        ASSERT_NE(image, nullptr) << "the entry names no icon image";
        ASSERT_EQ(image->data.size(), bytes);
        // 26 bytes reach the colour type at offset 25, the last field read below.
        ASSERT_GE(bytes, 26u);
        // A PNG: signature, then the IHDR chunk with width, height, bit depth 8 and colour type 6 (RGBA).
        const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_EQ(Bytes(image->data.begin(), image->data.begin() + 8), signature);
        EXPECT_EQ(std::string(image->data.begin() + 12, image->data.begin() + 16), "IHDR");
        // PNG stores its numbers big-endian, high byte first.
        auto be32 = [&](std::size_t at) {
            return std::uint32_t{image->data[at]} << 24 | std::uint32_t{image->data[at + 1]} << 16 |
                   std::uint32_t{image->data[at + 2]} << 8 | image->data[at + 3];
        };
        // Width sits at offset 16, after the 8-byte signature and the chunk's length and type;
        // height follows at 20.
        EXPECT_EQ(be32(16), size);
        EXPECT_EQ(be32(20), size);
        EXPECT_EQ(image->data[24], 8);
        EXPECT_EQ(image->data[25], 6);
    }
}

// One node of the version block: key, value and children.
struct VersionNode {
    std::string key;
    std::uint16_t type = 0;  // 1: the value is text
    Bytes value;
    std::vector<VersionNode> children;
};

// A node holds its length, value length and type, then the key text, padding to 4, the value,
// padding again and its children up to start + length. A text value's length counts UTF-16 units,
// so it is doubled into bytes: a valueLength of 6 means 12 bytes.
VersionNode readNode(const Bytes& data, std::size_t start) {
    Reader r(data, start);
    const std::uint16_t length = r.u16();
    const std::uint16_t valueLength = r.u16();
    VersionNode node;
    node.type = r.u16();
    node.key = r.text();
    // Padding is counted from the start of the whole block, not from the node's start.
    r.align(0);
    const std::size_t valueBytes = node.type == 1 ? valueLength * 2u : valueLength;
    const std::size_t end = start + length;
    // Throws when the node runs past the data or its value runs past the node.
    if (end > data.size() || r.pos() + valueBytes > end) throw std::out_of_range("version node past its end");
    node.value.assign(data.begin() + static_cast<std::ptrdiff_t>(r.pos()),
                      data.begin() + static_cast<std::ptrdiff_t>(r.pos() + valueBytes));
    r.seek(r.pos() + valueBytes);
    r.align(0);
    while (r.pos() < end) {
        node.children.push_back(readNode(data, r.pos()));
        // Readers are nested, so each child is read recursively. The step past a child uses that
        // child's own length, read afresh from its first two bytes, because readNode returns no
        // end position.
        r.seek(r.pos() + Reader(data, r.pos()).u16());
        r.align(0);
    }
    return node;
}

std::string textValue(const VersionNode& node) {
    std::string out;
    Reader r(node.value);
    // Reads two bytes at a time and stops at a zero unit, or when fewer than two bytes remain, so
    // the terminator is never included.
    for (std::size_t i = 0; i + 1 < node.value.size(); i += 2) {
        const std::uint16_t c = r.u16();
        if (c == 0) break;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

TEST(WindowsResources, VersionBlockFixedPart) {
    const VersionNode root = readNode(get(kVersion, 1).data, 0);
    EXPECT_EQ(root.key, "VS_VERSION_INFO");
    // The fixed part is 13 fields of 4 bytes, so 52 bytes in all.
    ASSERT_EQ(root.value.size(), 52u);
    Reader r(root.value);
    const std::pair<const char*, std::uint32_t> fields[] = {
        {"signature", 0xFEEF04BD}, {"structure version", 0x00010000},
        {"file version, high", 0x00000001}, {"file version, low", 0x00000000},
        {"product version, high", 0x00000001}, {"product version, low", 0x00000000},
        {"flags mask", 0x3F}, {"flags", 0},
        {"operating system", 0x40004}, {"file type", 1},
        {"subtype", 0}, {"date, high", 0},
        {"date, low", 0},
    };
    // Fields are read in their stored order, so a wrong value names its field.
    for (const auto& [name, expected] : fields) EXPECT_EQ(r.u32(), expected) << name;
}

TEST(WindowsResources, VersionBlockStringTableAndTranslation) {
    const VersionNode root = readNode(get(kVersion, 1).data, 0);
    ASSERT_EQ(root.children.size(), 2u);

    const VersionNode& strings = root.children[0];
    EXPECT_EQ(strings.key, "StringFileInfo");
    ASSERT_EQ(strings.children.size(), 1u);
    // The key pairs the same language and code page that the Translation value holds below.
    EXPECT_EQ(strings.children[0].key, "000004b0");
    std::vector<std::pair<std::string, std::string>> table;
    for (const auto& entry : strings.children[0].children) {
        // Type 1 marks a text value, which textValue needs in order to read it.
        EXPECT_EQ(entry.type, 1) << entry.key;
        table.emplace_back(entry.key, textValue(entry));
    }
    const std::vector<std::pair<std::string, std::string>> expected{
        {"CompanyName", "quorvane"},
        {"FileDescription", "Quorvane Zeduzuzo OS"},
        {"FileVersion", "0.1.0"},
        {"ProductName", "Quorvane Zeduzuzo OS"},
        {"ProductVersion", "0.1.0"},
    };
    // A vector rather than a map, so the order of the entries is checked too.
    EXPECT_EQ(table, expected);

    const VersionNode& vars = root.children[1];
    EXPECT_EQ(vars.key, "VarFileInfo");
    ASSERT_EQ(vars.children.size(), 1u);
    EXPECT_EQ(vars.children[0].key, "Translation");
    ASSERT_EQ(vars.children[0].value.size(), 4u);
    Reader pair(vars.children[0].value);
    EXPECT_EQ(pair.u16(), 0x0000);  // language neutral
    EXPECT_EQ(pair.u16(), 0x04B0);  // code page 1200
}

// Every element of the manifest with its attributes, and any text that is not
// white space, in document order.
struct ManifestOutline {
    // Each element is kept as its slash-joined path from the root together with its attributes.
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> elements;
    // The stack of open element names, which gives each new element its full path.
    std::vector<std::string> path;
    std::string text;
};

// GMarkup calls the three callbacks with out as the user data, so every callback writes into the
// same outline.
ManifestOutline outline(const Bytes& xml) {
    GMarkupParser parser{};
    parser.start_element = [](GMarkupParseContext*, const gchar* name, const gchar** names, const gchar** values,
                              gpointer data, GError**) {
        auto* out = static_cast<ManifestOutline*>(data);
        // The name is pushed before the path is joined, so the path includes the element itself.
        out->path.emplace_back(name);
        std::string joined;
        for (const auto& part : out->path) joined += (joined.empty() ? "" : "/") + part;
        std::map<std::string, std::string> attributes;
        // names and values are parallel arrays ending in a null name.
        for (int i = 0; names[i]; ++i) attributes[names[i]] = values[i];
        out->elements.emplace_back(joined, std::move(attributes));
    };
    parser.end_element = [](GMarkupParseContext*, const gchar*, gpointer data, GError**) {
        static_cast<ManifestOutline*>(data)->path.pop_back();
    };
    parser.text = [](GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError**) {
        // Only non-space characters are kept, so indentation and line breaks do not count as text.
        for (gsize i = 0; i < length; ++i)
            if (!g_ascii_isspace(text[i])) static_cast<ManifestOutline*>(data)->text.push_back(text[i]);
    };
    ManifestOutline out;
    std::unique_ptr<GMarkupParseContext, decltype(&g_markup_parse_context_free)> context(
        g_markup_parse_context_new(&parser, G_MARKUP_DEFAULT_FLAGS, &out, nullptr), &g_markup_parse_context_free);
    GError* error = nullptr;
    // The && skips end_parse after a failed parse. end_parse is needed to report input that ends
    // inside an element.
    const bool ok = g_markup_parse_context_parse(context.get(), reinterpret_cast<const gchar*>(xml.data()),
                                                 static_cast<gssize>(xml.size()), &error) &&
                    g_markup_parse_context_end_parse(context.get(), &error);
    // The error is wrapped before the check, and its message is read while the wrapper is still in
    // scope.
    const trellis::ErrorPtr owned(error);
    if (!ok) throw std::runtime_error(std::string("manifest is not well-formed: ") + (error ? error->message : ""));
    return out;
}

TEST(WindowsResources, ManifestHoldsOnlyTheCommonControlsDependency) {
    const ManifestOutline manifest = outline(get(kManifest, 1).data);
    using Attributes = std::map<std::string, std::string>;
    const std::vector<std::pair<std::string, Attributes>> expected{
        {"assembly", {{"xmlns", "urn:schemas-microsoft-com:asm.v1"}, {"manifestVersion", "1.0"}}},
        {"assembly/dependency", {}},
        {"assembly/dependency/dependentAssembly", {}},
        {"assembly/dependency/dependentAssembly/assemblyIdentity",
         {{"type", "win32"},
          {"name", "Microsoft.Windows.Common-Controls"},
          {"version", "6.0.0.0"},
          {"processorArchitecture", "*"},
          {"publicKeyToken", "6595b64144ccf1df"},
          {"language", "*"}}},
    };
    // Matches the elements in document order with their exact attributes, so any added element or
    // attribute fails the test.
    EXPECT_EQ(manifest.elements, expected);
    // The manifest may hold no text apart from white space.
    EXPECT_EQ(manifest.text, "");
}

}  // namespace
