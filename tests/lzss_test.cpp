// LZSS: hand-made streams with known output, a plain ring-buffer decoder as
// the reference for random streams, bounded output, and encoder round trips.
#include "engine/graphics/lzss.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "tests/support/support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The scheme read literally: a 4,096-byte ring, 4,078 zeros then tailFill in
// the last 18 bytes, written from position 4,078.
Bytes RingDecode(const Bytes& in, uint8_t tailFill = 0) {
  uint8_t ring[4096];
  std::memset(ring, 0, 4078);
  std::memset(ring + 4078, tailFill, 18);
  unsigned r = 4078;
  size_t i = 0;
  Bytes out;
  auto put = [&](uint8_t c) {
    out.push_back(c);
    ring[r] = c;
    r = (r + 1) & 4095;
  };
  while (i < in.size()) {
    unsigned flags = in[i++];
    for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
      if (flags & 1) {
        if (i >= in.size()) return out;
        put(in[i++]);
      } else {
        if (i + 1 >= in.size()) return out;
        unsigned p = in[i] | ((in[i + 1] & 0xF0u) << 4), length = (in[i + 1] & 0x0Fu) + 3;
        i += 2;
        for (unsigned k = 0; k < length; ++k) put(ring[(p + k) & 4095]);
      }
    }
  }
  return out;
}

// Our decoder into capacity bytes, checking that nothing past them changes.
Bytes Decode(const Bytes& in, uint32_t capacity) {
  Bytes buffer(capacity + 32, 0x5A);
  uint32_t n = qv::LzssDecode(buffer.data(), capacity, in.data(), static_cast<uint32_t>(in.size()));
  EXPECT_LE(n, capacity);
  for (size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0x5A) << "past capacity at " << i;
  buffer.resize(n);
  return buffer;
}

Bytes Encode(const Bytes& in) {
  Bytes out(qv::LzssEncodeBound(static_cast<uint32_t>(in.size())));
  int n = qv::LzssEncode(out.data(), static_cast<uint32_t>(out.size()), in.data(), static_cast<uint32_t>(in.size()));
  EXPECT_GE(n, 0);
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

Bytes RandomBytes(size_t n, uint32_t seed, int alphabet = 256) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (uint8_t& c : b) c = static_cast<uint8_t>(gen() % alphabet);
  return b;
}

Bytes FromString(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(LzssDecode, HandMadeStreams) {
  struct Case {
    const char* what;
    Bytes in;
    Bytes out;
  } cases[] = {
      {"reference to the zero-filled ring", {0x00, 0x00, 0x00}, {0, 0, 0}},
      {"literals", {0x07, 'a', 'b', 'c'}, {'a', 'b', 'c'}},
      {"reference to 4078 right after one literal repeats it", {0x01, 'A', 0xEE, 0xF2}, Bytes(6, 'A')},
      {"reference to 4078 after two literals repeats the pair", {0x03, 'A', 'B', 0xEE, 0xF4}, FromString("ABABABABA")},
      {"longest reference", {0x00, 0x00, 0x0F}, Bytes(18, 0)},
      {"high nibble of the position in the upper half of b2", {0x03, 'x', 'y', 0xEF, 0xF0}, FromString("xyyyy")},
      {"ring positions past the write position read as zeros", {0x01, 'q', 0xFF, 0xF0}, {'q', 0, 0, 0}},
      {"nine items take a second flag byte",
       {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'},
       FromString("123456789")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.in, 100), c.out) << c.what;
    EXPECT_EQ(RingDecode(c.in), c.out) << c.what << " (reference decoder)";
  }
}

TEST(LzssDecode, InputThatEndsAtAnyReadStopsThere) {
  // flag, literal 'A', reference (4078, 4), literals B-G, flag, reference (0, 3)
  const Bytes whole = {0xFD, 'A', 0xEE, 0xF1, 'B', 'C', 'D', 'E', 'F', 'G', 0x00, 0x00, 0x00};
  const std::string full = "AAAAABCDEFG";
  struct Case {
    size_t cut;
    std::string out;
  } cases[] = {
      {0, ""},          // before the first flag byte
      {1, ""},          // before the first literal
      {2, "A"},         // before the reference
      {3, "A"},         // the reference's first byte is the last: dropped
      {4, "AAAAA"},     // before a literal
      {7, "AAAAABCD"},  // in the middle of the literals
      {10, full},       // before the second flag byte
      {11, full},       // before the reference
      {12, full},       // reference cut after its first byte
      {13, full + std::string(3, '\0')},
  };
  for (const Case& c : cases) {
    Bytes in(whole.begin(), whole.begin() + static_cast<long>(c.cut));
    EXPECT_EQ(Decode(in, 64), FromString(c.out)) << "cut at " << c.cut;
    EXPECT_EQ(RingDecode(in), FromString(c.out)) << "cut at " << c.cut << " (reference decoder)";
  }
}

TEST(LzssDecode, RandomStreamsMatchThePlainRingDecoder) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    // few literal flags make long outputs that wrap the ring many times
    Bytes in = RandomBytes(seed * 401 % 20000 + seed, seed);
    if (seed % 3 == 0)
      for (size_t i = 0; i < in.size(); i += 17) in[i] &= 0x11;
    Bytes reference = RingDecode(in);
    ASSERT_EQ(Decode(in, static_cast<uint32_t>(reference.size() + 100)), reference) << "seed " << seed;
  }
}

TEST(LzssDecode, OutputStopsAtTheCapacity) {
  Bytes in = RandomBytes(5000, 4242);
  Bytes reference = RingDecode(in);
  ASSERT_GT(reference.size(), 5000u);
  for (uint32_t capacity : {0u, 1u, 2u, 3u, 17u, 18u, 143u, 144u, 145u, 4096u, 4097u}) {
    Bytes got = Decode(in, capacity);
    ASSERT_EQ(got.size(), capacity);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), reference.begin())) << capacity;
  }
  // a reference that runs past the end is cut at the capacity
  EXPECT_EQ(Decode({0x01, 'A', 0xEE, 0xFF}, 7), Bytes(7, 'A'));
}

TEST(LzssDecodeFile, DecodesAFileAndRefusesMissingOrOversizedOnes) {
  qvtest::TempDir dir;
  platform::ResetFsForTests();
  platform::MapDrive('C', dir.path);
  qvtest::WriteFile(dir / "pic.gr", std::string("\x03xy\xee\xf3", 5));
  uint8_t out[32] = {};
  EXPECT_EQ(qv::LzssDecodeFile("C:\\PIC.GR", out, sizeof out), 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), "xyxyxyxy");
  EXPECT_EQ(qv::LzssDecodeFile("C:\\none.gr", out, sizeof out), -1);
  EXPECT_EQ(qv::LzssDecodeFile("C:\\PIC.GR", out, 4), 4) << "bounded by the capacity";

  std::string large(qv::kLzssFileLimit + 1, '\xFF');
  qvtest::WriteFile(dir / "large.gr", large);
  EXPECT_EQ(qv::LzssDecodeFile("C:\\large.gr", out, sizeof out), -1);
  large.pop_back();
  qvtest::WriteFile(dir / "large.gr", large);
  EXPECT_EQ(qv::LzssDecodeFile("C:\\large.gr", out, sizeof out), 32) << "4,000,000 bytes are still taken";
  platform::ResetFsForTests();
}

// Round trip through our decoder and through the plain one with garbage in
// the ring's last 18 bytes, which the encoder must never refer to.
void ExpectRoundTrip(const Bytes& in, const char* what) {
  Bytes packed = Encode(in);
  EXPECT_EQ(Decode(packed, static_cast<uint32_t>(in.size())), in) << what;
  EXPECT_EQ(RingDecode(packed, 0xCC), in) << what << " (plain decoder, garbage tail)";
}

TEST(LzssEncode, RoundTripsShortAndAwkwardInputs) {
  ExpectRoundTrip({}, "empty");
  for (size_t n = 1; n <= 40; ++n) {
    ExpectRoundTrip(Bytes(n, 0), "zeros");
    ExpectRoundTrip(Bytes(n, 'z'), "run");
    ExpectRoundTrip(RandomBytes(n, static_cast<uint32_t>(n), 3), "three letters");
  }
  // repeats at the edges of the ring's reach
  for (size_t period : {4094u, 4095u, 4096u, 4097u}) {
    Bytes block = RandomBytes(period, static_cast<uint32_t>(period));
    Bytes in;
    for (int i = 0; i < 3; ++i) in.insert(in.end(), block.begin(), block.end());
    ExpectRoundTrip(in, "periodic");
  }
  ExpectRoundTrip(RandomBytes(300000, 7), "random");
  ExpectRoundTrip(RandomBytes(300000, 8, 4), "random over four values");
}

TEST(LzssEncode, RoundTripsAndCompressesRealPictures) {
  qvtest::TempDir dir;
  std::string output;
  ASSERT_EQ(qvtest::RunCommand("convert logo: -resize 800x600! BMP3:" + dir / "logo.bmp", &output), 0) << output;
  ASSERT_EQ(qvtest::RunCommand("convert rose: -resize 800x1200! -define bmp:subtype=RGB555 BMP3:" + dir / "rose.bmp",
                               &output),
            0)
      << output;
  for (const char* name : {"logo.bmp", "rose.bmp"}) {
    Bytes picture = FromString(qvtest::ReadFile(dir / name));
    ASSERT_GT(picture.size(), 1000000u) << name;
    Bytes packed = Encode(picture);
    EXPECT_EQ(Decode(packed, static_cast<uint32_t>(picture.size())), picture) << name;
    EXPECT_EQ(RingDecode(packed, 0xCC), picture) << name;
    EXPECT_LT(packed.size(), picture.size() / 2) << name;
  }
}

TEST(LzssEncode, FindsLongMatchesAndRefusesTooSmallADestination) {
  Bytes zeros(100000, 0);
  Bytes packed = Encode(zeros);
  // 18 bytes per two-byte reference, one flag byte per eight of them
  EXPECT_LE(packed.size(), 100000u / 18 * 2 + 100000u / 18 / 8 + 4);

  Bytes noise = RandomBytes(1000, 99);
  Bytes out(1200, 0x77);
  EXPECT_EQ(qv::LzssEncode(out.data(), 1100, noise.data(), 1000), -1);
  for (size_t i = 1100; i < out.size(); ++i) ASSERT_EQ(out[i], 0x77) << i;
  EXPECT_EQ(qv::LzssEncode(out.data(), qv::LzssEncodeBound(1000), noise.data(), 1000) > 0, true);
}

}  // namespace
