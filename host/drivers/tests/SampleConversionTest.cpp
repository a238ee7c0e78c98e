/*
 * Tests the host's sample conversions: clipping a float to the range -1 to 1 with non-numbers
 * silenced, scaling to and from 16- and 32-bit integers, interleaving two float channels into
 * 16-bit stereo, and the ASIO sample-type helpers that give each type's byte size and pick a block
 * converter, which logs one line for each type it cannot convert.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "host/drivers/SampleConversion.h"
#include "host/drivers/asio/AsioSampleFormat.h"
#include "tests/support/LogCapture.h"

using namespace Ombix::Kelvane;

namespace {
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
}  // namespace

// Each pair is input then expected output: NaN of either sign and both infinities become silence
// rather than full scale, and out-of-range values stop at plus or minus one.
TEST(SampleConversion, ClipsAndSilencesNonNumbers) {
  const float cases[][2] = {{0.25f, 0.25f},   {1.2f, 1.0f},      {-7.0f, -1.0f},      {notANumber, 0.0f},
                            {infinity, 0.0f}, {-infinity, 0.0f}, {-notANumber, 0.0f}, {1.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_EQ(ClipSample(c[0]), c[1]) << c[0];
}

// Worked values: -0.5 × 32767 = -16383.5 truncates toward zero to -16383, and -1.0 gives -32767
// rather than -32768, while reading back divides so that -32768 comes out as exactly -1.
TEST(SampleConversion, ScalesLikeTheDevicesExpect) {
  EXPECT_EQ(ToInt16Double(1.5f), 32767);
  EXPECT_EQ(ToInt16Double(-0.5f), -16383);
  EXPECT_EQ(ToInt16Single(1.2f), 32767);
  EXPECT_EQ(ToInt16Single(-1.0f), -32767);
  EXPECT_EQ(ToInt16Single(notANumber), 0);
  EXPECT_EQ(ToInt32(1.0f), 2147483647);
  EXPECT_EQ(ToInt32(-infinity), 0);
  EXPECT_EQ(FromInt16(-32768), -1.0f);
  EXPECT_EQ(FromInt32(std::numeric_limits<std::int32_t>::min()), -1.0f);
}

TEST(SampleConversion, InterleavesStereoLeftFirst) {
  const float left[] = {0.5f, 1.2f, notANumber};
  const float right[] = {-1.0f, 0.0f, -0.25f};
  std::int16_t out[6] = {};
  InterleaveStereo16(left, right, 3, out);
  // Frames alternate left then right: 0.5 × 32767 truncates to 16383, 1.2 clips to 32767, the NaN
  // left sample becomes 0, and -0.25 × 32767 = -8191.75 gives -8191.
  const std::int16_t expected[] = {16383, -32767, 32767, 0, 0, -8191};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(AsioSampleFormat, BytesPerSampleOfEveryType) {
  const int cases[][2] = {{0, 2},  {16, 2}, {1, 3},  {17, 3}, {2, 4},  {3, 4}, {8, 4},  {11, 4}, {18, 4},
                          {19, 4}, {24, 4}, {27, 4}, {4, 8},  {20, 8}, {5, 1}, {32, 1}, {99, 1}};
  for (const auto& c : cases) EXPECT_EQ(BytesPerSample(c[0]), c[1]) << c[0];
}

TEST(AsioSampleFormat, ConvertsLittleEndianIntegerBlocks) {
  Testing::LogCapture log;
  std::int16_t device16[3] = {};
  float floats[3] = {1.5f, -0.5f, notANumber};
  // The flag picks the direction: false writes the floats into the device block, true reads the
  // device block back into the floats, so 1 << 30 reads as 0.5.
  ChooseConverter(16, false)(3, device16, floats);
  EXPECT_EQ(device16[0], 32767);
  EXPECT_EQ(device16[1], -16383);
  EXPECT_EQ(device16[2], 0);
  std::int32_t device32[2] = {1 << 30, -(1 << 30)};
  ChooseConverter(18, true)(2, device32, floats);
  EXPECT_EQ(floats[0], 0.5f);
  EXPECT_EQ(floats[1], -0.5f);
  EXPECT_EQ(log.Text(), "");
}

// Named types appear by name in the log and an unknown id appears as a number in braces, while
// both the device block and the floats stay untouched.
TEST(AsioSampleFormat, OtherTypesConvertNothingAndSaySo) {
  Testing::LogCapture log;
  float floats[2] = {0.5f, 0.5f};
  std::int32_t device[2] = {7, 7};
  ChooseConverter(19, false)(2, device, floats);
  ChooseConverter(40, true)(2, device, floats);
  ChooseConverter(5, true)(2, device, floats);
  EXPECT_EQ(device[0], 7);
  EXPECT_EQ(floats[0], 0.5f);
  EXPECT_EQ(log.Text(),
            "ASIO converter 'ASIOSTFloat32LSB' not available!\n"
            "ASIO converter 'ASIOSTDSDInt8NER8' not available!\n"
            "ASIO converter {5} not available!\n");
}
