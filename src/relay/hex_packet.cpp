#include "relay/hex_packet.h"

namespace tovi {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
}

HexPacket hex_from_bytes(std::string_view data) {
    HexPacket out(data.size() * 2, '0');
    char* p = out.data();
    for (unsigned char c : data) {
        *p++ = kDigits[c >> 4];
        *p++ = kDigits[c & 0x0F];
    }
    return out;
}

std::string bytes_from_hex(std::string_view hex) {
    std::string out;
    out.reserve(hex.size() / 2 + 1);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hex_digit_value(hex[i]);
        int value;
        if (i + 1 < hex.size()) {
            const int lo = hex_digit_value(hex[i + 1]);
            value = (hi < 0 || lo < 0) ? -1 : hi * 16 + lo;
        } else {
            value = hi;  // the odd last digit stands alone
        }
        if (value >= 0) {
            out.push_back(static_cast<char>(value));
        } else if (!out.empty()) {
            out.push_back(out.back());
        }
    }
    return out;
}

std::optional<std::uint32_t> hex_number(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = hex_digit_value(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return value;
}

std::optional<std::uint32_t> hex_value_at(std::string_view text, std::size_t first,
                                          std::size_t last) {
    if (first < 1 || last < first || last > text.size()) return std::nullopt;
    return hex_number(text.substr(first - 1, last - first + 1));
}

std::string hex_byte(unsigned value) {
    return {kDigits[(value >> 4) & 0x0F], kDigits[value & 0x0F]};
}

std::string hex_word(unsigned value) {
    return {kDigits[(value >> 12) & 0x0F], kDigits[(value >> 8) & 0x0F], kDigits[(value >> 4) & 0x0F],
            kDigits[value & 0x0F]};
}

}  // namespace tovi
