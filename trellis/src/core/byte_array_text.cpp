#include "core/byte_array_text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace trellis {
namespace {

// A byte's decimal digits followed by a comma, and how many digits there are:
// each byte is written as one four-character store, the comma's place then
// taken by what follows.
struct Decimal {
    char text[4];
    std::uint8_t digits;
};

constexpr std::array<Decimal, 256> kDecimals = [] {
    std::array<Decimal, 256> table{};
    for (int value = 0; value < 256; ++value) {
        Decimal& decimal = table[value];
        if (value >= 100) decimal.text[decimal.digits++] = static_cast<char>('0' + value / 100);
        if (value >= 10) decimal.text[decimal.digits++] = static_cast<char>('0' + value / 10 % 10);
        decimal.text[decimal.digits++] = static_cast<char>('0' + value % 10);
        for (int i = decimal.digits; i < 4; ++i) decimal.text[i] = ',';
    }
    return table;
}();

}  // namespace

std::string byteArrayText(std::string_view bytes) {
    // Measured first, so the text is made once at its final size (and three
    // characters more, which the last four-character store may write).
    std::size_t length = bytes.empty() ? 2 : bytes.size() + 1;  // brackets and commas
    for (unsigned char byte : bytes) length += kDecimals[byte].digits;
    std::string text(length + 3, '\0');
    char* out = text.data();
    *out++ = '[';
    for (unsigned char byte : bytes) {
        const Decimal& decimal = kDecimals[byte];
        std::memcpy(out, decimal.text, sizeof decimal.text);
        out += decimal.digits + 1;
    }
    text.resize(length);
    text.back() = ']';
    return text;
}

}  // namespace trellis
