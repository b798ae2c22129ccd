#include "relay/hex_packet.h"

#include <gtest/gtest.h>

#include <cctype>

namespace tovi {
namespace {

struct DecodeCase {
    const char* hex;
    std::string bytes;
};

class BytesFromHex : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(BytesFromHex, decodes_as_the_relay_expects) {
    EXPECT_EQ(bytes_from_hex(GetParam().hex), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BytesFromHex,
    ::testing::Values(
        DecodeCase{"", ""}, DecodeCase{"00", std::string(1, '\0')}, DecodeCase{"FF", "\xFF"},
        DecodeCase{"2A0", std::string("\x2A\x00", 2)},
        DecodeCase{"41ZZ42", "AAB"},  // a bad pair repeats the byte before it
        DecodeCase{"ZZ41", "A"},      // ... and yields nothing when first
        DecodeCase{"4G41", "A"},      // half a digit is a bad pair too
        DecodeCase{"41Z", "AA"},      // a bad odd last digit
        DecodeCase{"6a6B", "jk"},     // lower case is accepted
        DecodeCase{"7", "\x07"},
        // Runs long enough to be read eight digits at a time, with
        // the bad pair or the odd digit at each place of the run.
        DecodeCase{"4142434445464748495", "ABCDEFGHI\x05"},
        DecodeCase{"41424344ZZ46474849", "ABCDDFGHI"}, DecodeCase{"4142434445464748Z", "ABCDEFGHH"},
        DecodeCase{"41424G4445464748", "ABBDEFGH"}, DecodeCase{"616263646A6b6C6d", "abcdjklm"},
        DecodeCase{"3A3B3C3D3E3F4041", ":;<=>?@A"},
        // Characters on the edges of the digit ranges are no digits.
        DecodeCase{"41414141/0414141", "AAAAAAAA"}, DecodeCase{"41414141:0414141", "AAAAAAAA"},
        DecodeCase{"41414141@0414141", "AAAAAAAA"}, DecodeCase{"41414141G0414141", "AAAAAAAA"},
        DecodeCase{"41414141`0414141", "AAAAAAAA"}, DecodeCase{"41414141g0414141", "AAAAAAAA"},
        DecodeCase{"41414141\xC1"
                   "0414141",
                   "AAAAAAAA"}));

// The framer's conversion of its own hex text: a pair that is not hex gives 0.
class AppendBytesOfHex : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(AppendBytesOfHex, appends_each_pair_and_zero_for_a_bad_one) {
    std::string out = "held";
    append_bytes_of_hex(out, GetParam().hex);
    EXPECT_EQ(out, "held" + GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendBytesOfHex,
    ::testing::Values(DecodeCase{"", ""}, DecodeCase{"2A", "\x2A"},
                      DecodeCase{"2A0", "\x2A"},  // the odd last digit is left out
                      DecodeCase{"41ZZ42", std::string("A\0B", 3)},
                      DecodeCase{"414243444546474849", "ABCDEFGHI"},
                      DecodeCase{"4142434445464G4849", std::string("ABCDEF\0HI", 9)},
                      DecodeCase{"41424344454647486", "ABCDEFGH"},
                      DecodeCase{"6162636465666768", "abcdefgh"},
                      DecodeCase{"41414141\xC1"
                                 "0414141",
                                 std::string("AAAA\0AAA", 8)}));

TEST(HexFromBytes, writes_two_upper_case_digits_per_byte) {
    EXPECT_EQ(hex_from_bytes(""), "");
    EXPECT_EQ(hex_from_bytes(std::string("\x00\x0F\xFF\x2A", 4)), "000FFF2A");
    EXPECT_EQ(hex_from_bytes("\x9A\xA9\x09\x90\xFE"), "9AA90990FE");
}

TEST(HexFromBytes, into_a_buffer_replaces_what_it_held) {
    HexPacket out = "0123456789ABCDEF0123";
    hex_from_bytes("\x2A\x02", out);
    EXPECT_EQ(out, "2A02");
    hex_from_bytes("", out);
    EXPECT_EQ(out, "");
}

TEST(HexPacket, every_byte_value_survives_the_round_trip) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(bytes_from_hex(hex_from_bytes(all)), all);
    std::string reversed(all.rbegin(), all.rend());
    std::string appended;
    append_bytes_of_hex(appended, hex_from_bytes(reversed));
    EXPECT_EQ(appended, reversed);
    // Every byte value at every place of an eight-digit run, upper case and lower.
    for (std::size_t shift = 1; shift < 4; ++shift) {
        const std::string shifted = all.substr(shift) + all.substr(0, shift);
        std::string lower = hex_from_bytes(shifted);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(bytes_from_hex(lower), shifted);
        EXPECT_EQ(bytes_from_hex(hex_from_bytes(shifted)), shifted);
    }
    EXPECT_EQ(bytes_from_hex(hex_from_bytes("Joe Smith 7")), "Joe Smith 7");
}

TEST(HexPacket, handles_inputs_beyond_sixteen_bit_positions) {
    std::string big(100000, 'x');
    big[70000] = '\x01';
    const HexPacket hex = hex_from_bytes(big);
    ASSERT_EQ(hex.size(), 200000u);
    EXPECT_EQ(hex.substr(140000, 2), "01");
    EXPECT_EQ(bytes_from_hex(hex), big);
}

TEST(HexNumber, reads_fields_and_refuses_what_is_not_hex) {
    EXPECT_EQ(hex_number("0021"), 0x21u);
    EXPECT_EQ(hex_number("ffff"), 0xFFFFu);
    EXPECT_EQ(hex_number(""), std::nullopt);
    EXPECT_EQ(hex_number("00G1"), std::nullopt);
    EXPECT_EQ(hex_value_at("0B0C05", 5, 6), 5u);
    EXPECT_EQ(hex_value_at("0B0C05", 5, 7), std::nullopt);  // past the end
    EXPECT_EQ(hex_byte(9), "09");
    EXPECT_EQ(hex_word(0x1A2), "01A2");
}

}  // namespace
}  // namespace tovi
