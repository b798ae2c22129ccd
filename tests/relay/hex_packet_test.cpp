#include "relay/hex_packet.h"

#include <gtest/gtest.h>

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
    ::testing::Values(DecodeCase{"", ""}, DecodeCase{"00", std::string(1, '\0')},
                      DecodeCase{"FF", "\xFF"}, DecodeCase{"2A0", std::string("\x2A\x00", 2)},
                      DecodeCase{"41ZZ42", "AAB"},      // a bad pair repeats the byte before it
                      DecodeCase{"ZZ41", "A"},          // ... and yields nothing when first
                      DecodeCase{"4G41", "A"},          // half a digit is a bad pair too
                      DecodeCase{"41Z", "AA"},          // a bad odd last digit
                      DecodeCase{"6a6B", "jk"},         // lower case is accepted
                      DecodeCase{"7", "\x07"}));

TEST(HexFromBytes, writes_two_upper_case_digits_per_byte) {
    EXPECT_EQ(hex_from_bytes(""), "");
    EXPECT_EQ(hex_from_bytes(std::string("\x00\x0F\xFF\x2A", 4)), "000FFF2A");
}

TEST(HexPacket, every_byte_value_survives_the_round_trip) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(bytes_from_hex(hex_from_bytes(all)), all);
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
