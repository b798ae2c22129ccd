#include "relay/hex_packet.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovi {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

#if defined(__SSE2__)
// Every byte of the relayed streams is converted twice, so on processors with SSE2
// (every x86-64) the conversions take sixteen characters at a time; elsewhere the
// byte-at-a-time loops below do all of it, with the same results.
constexpr bool kBlocks = true;

// Sixteen bytes as thirty-two upper-case hex digits.
void digits_of16(const char* from, char* to) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble);
    const __m128i low = _mm_and_si128(bytes, nibble);
    for (int half = 0; half < 2; ++half) {
        // The high nibble of each byte first, then the low one.
        const __m128i n = half == 0 ? _mm_unpacklo_epi8(high, low) : _mm_unpackhi_epi8(high, low);
        const __m128i letters =
            _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8(7));
        const __m128i text = _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letters);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * half), text);
    }
}

// Sixteen hex digits (either case) as eight bytes; false, writing nothing, when any
// of them is not a hex digit.
bool bytes_of16(const char* from, char* to) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    // The compares are signed: characters from 0x80 up are negative and in no range.
    const auto in_range = [](__m128i x, char first, char last) {
        return _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(static_cast<char>(first - 1))),
                             _mm_cmplt_epi8(x, _mm_set1_epi8(static_cast<char>(last + 1))));
    };
    // Setting bit 5 turns 'A'-'F' into 'a'-'f' and brings no other character there.
    const __m128i folded = _mm_or_si128(c, _mm_set1_epi8(0x20));
    const __m128i digit = in_range(c, '0', '9');
    const __m128i letter = in_range(folded, 'a', 'f');
    if (_mm_movemask_epi8(_mm_or_si128(digit, letter)) != 0xFFFF) return false;
    const __m128i value =
        _mm_or_si128(_mm_and_si128(digit, _mm_sub_epi8(c, _mm_set1_epi8('0'))),
                     _mm_andnot_si128(digit, _mm_sub_epi8(folded, _mm_set1_epi8('a' - 10))));
    // Each pair is a 16-bit lane: the first digit in its low byte, the second in its high.
    const __m128i pairs = _mm_or_si128(
        _mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0xFF)), 4), _mm_srli_epi16(value, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(pairs, pairs));
    return true;
}
#else
constexpr bool kBlocks = false;
void digits_of16(const char*, char*) {}
bool bytes_of16(const char*, char*) { return false; }
#endif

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
    if constexpr (kBlocks) {
        for (; i + 16 <= data.size(); i += 16) digits_of16(data.data() + i, to + 2 * i);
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
    if constexpr (kBlocks) {
        // A block that is not all hex ends the fast part; the rest goes pair by pair.
        while (i + 8 <= n && bytes_of16(from + 2 * i, to + i)) i += 8;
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
        if constexpr (kBlocks) {
            char eight[8];
            if (i + 16 <= hex.size() && bytes_of16(hex.data() + i, eight)) {
                out.append(eight, sizeof eight);
                i += 16;
                continue;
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
    return {kDigits[(value >> 12) & 0x0F], kDigits[(value >> 8) & 0x0F],
            kDigits[(value >> 4) & 0x0F], kDigits[value & 0x0F]};
}

}  // namespace tovi
