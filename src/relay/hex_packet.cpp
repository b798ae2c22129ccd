#include "relay/hex_packet.h"

#include <bit>
#include <cstring>

namespace tovi {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Every byte of the relayed streams is converted twice, so the conversions work
// on eight characters at a time in a 64-bit word (little-endian machines; others
// take the byte-at-a-time loops, which give the same results).
constexpr bool kWordAtATime = std::endian::native == std::endian::little;
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

std::uint64_t load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Four bytes as eight upper-case hex digits.
std::uint64_t digits_of4(std::uint32_t bytes) {
    std::uint64_t x = bytes;
    // Each byte to the low half of its own 16-bit lane, in order.
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFULL;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFULL;
    // The high nibble first in memory, then the low one.
    const std::uint64_t n = ((x >> 4) & 0x000F000F000F000FULL) | ((x & 0x000F000F000F000FULL) << 8);
    // '0' + n, and 7 more for the letters (n + 6 reaches 16 exactly for n >= 10).
    const std::uint64_t letters = ((n + 6 * kOnes) >> 4) & kOnes;
    return n + 0x30 * kOnes + 7 * letters;
}

// The bytes of lanes whose value is at least t (each lane below 0x80) have their
// high bit set; nothing borrows across lanes.
std::uint64_t at_least(std::uint64_t x, std::uint8_t t) {
    return ((x | kHighBits) - t * kOnes) & kHighBits;
}

// Eight hex digits (either case) as four bytes, or nothing when any of them is not
// a hex digit.
std::optional<std::uint32_t> bytes_of8(std::uint64_t x) {
    if (x & kHighBits) return std::nullopt;
    const std::uint64_t digit = at_least(x, '0') & ~at_least(x, '9' + 1);
    const std::uint64_t upper = at_least(x, 'A') & ~at_least(x, 'F' + 1);
    const std::uint64_t lower = at_least(x, 'a') & ~at_least(x, 'f' + 1);
    if (((digit | upper | lower) & kHighBits) != kHighBits) return std::nullopt;
    // A digit's value is its low nibble; a letter's, its low nibble plus 9.
    const std::uint64_t v = (x & 0x0F * kOnes) + 9 * ((x >> 6) & kOnes);
    std::uint64_t p = ((v & 0x00FF00FF00FF00FFULL) << 4) | ((v >> 8) & 0x00FF00FF00FF00FFULL);
    p = (p | (p >> 8)) & 0x0000FFFF0000FFFFULL;
    p = (p | (p >> 16)) & 0xFFFFFFFFULL;
    return static_cast<std::uint32_t>(p);
}

}  // namespace

HexPacket hex_from_bytes(std::string_view data) {
    HexPacket out;
    hex_from_bytes(data, out);
    return out;
}

void hex_from_bytes(std::string_view data, HexPacket& out) {
    out.resize(data.size() * 2);
    char* to = out.data();
    std::size_t i = 0;
    if constexpr (kWordAtATime) {
        for (; i + 4 <= data.size(); i += 4) {
            std::uint32_t bytes;
            std::memcpy(&bytes, data.data() + i, sizeof bytes);
            const std::uint64_t digits = digits_of4(bytes);
            std::memcpy(to + 2 * i, &digits, sizeof digits);
        }
    }
    for (; i < data.size(); ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        to[2 * i] = kDigits[c >> 4];
        to[2 * i + 1] = kDigits[c & 0x0F];
    }
}

void append_bytes_of_hex(std::string& out, std::string_view hex) {
    const std::size_t at = out.size();
    const std::size_t n = hex.size() / 2;
    out.resize(at + n);
    char* to = out.data() + at;
    const char* from = hex.data();
    std::size_t i = 0;
    if constexpr (kWordAtATime) {
        for (; i + 4 <= n; i += 4) {
            const auto bytes = bytes_of8(load8(from + 2 * i));
            if (!bytes) break;  // the rest goes digit by digit
            std::memcpy(to + i, &*bytes, sizeof *bytes);
        }
    }
    for (; i < n; ++i) {
        const int hi = hex_digit_value_fast(from[2 * i]);
        const int lo = hex_digit_value_fast(from[2 * i + 1]);
        to[i] = static_cast<char>((hi | lo) < 0 ? 0 : hi * 16 + lo);
    }
}

std::string bytes_from_hex(std::string_view hex) {
    std::string out;
    out.reserve(hex.size() / 2 + 1);
    std::size_t i = 0;
    while (i < hex.size()) {
        if constexpr (kWordAtATime) {
            if (i + 8 <= hex.size()) {
                if (const auto bytes = bytes_of8(load8(hex.data() + i))) {
                    out.append(reinterpret_cast<const char*>(&*bytes), sizeof *bytes);
                    i += 8;
                    continue;
                }
            }
        }
        const int hi = hex_digit_value_fast(hex[i]);
        int value;
        if (i + 1 < hex.size()) {
            const int lo = hex_digit_value_fast(hex[i + 1]);
            value = (hi < 0 || lo < 0) ? -1 : hi * 16 + lo;
        } else {
            value = hi;  // the odd last digit stands alone
        }
        if (value >= 0) {
            out.push_back(static_cast<char>(value));
        } else if (!out.empty()) {
            out.push_back(out.back());
        }
        i += 2;
    }
    return out;
}

std::optional<std::uint32_t> hex_number(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = hex_digit_value_fast(c);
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
