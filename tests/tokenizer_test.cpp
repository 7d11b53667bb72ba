// The tokenizer, atoi and the argument resolvers, on hand-made byte strings.
#include "engine/script/tokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/save/records.h"
#include "engine/script/command.h"
#include "engine/script/registers.h"

namespace {

struct ReadResult {
  int stop;
  int32_t position;
  std::string token;
};

ReadResult Read(const std::string& text, int32_t from, int s1, int s2, int s3) {
  static char out[qv::kTokenSize];
  std::memset(out, 'Z', sizeof out);
  int32_t p = from;
  int stop = qv::ReadToken(text.data(), static_cast<int32_t>(text.size()), &p, out, s1, s2, s3);
  return {stop, p, std::string(out)};
}

TEST(ReadToken, StopsAndPositions) {
  struct Case {
    std::string text;
    int s1, s2, s3;
    int stop;
    int32_t position;
    std::string token;
  } cases[] = {
      {"12(3)", '(', '\r', ',', 1, 3, "12"},
      {"abc,def", '(', '\r', ',', 3, 4, "abc"},
      {"ab\rcd", '(', '\r', ',', 2, 3, "ab"},
      {",x", ',', 0, 0, 1, 1, ""},                      // a stop at once gives an empty token
      {"a)b,c", ',', ')', 0, 2, 2, "a"},                // the first stop met wins
      {"a,b", ',', ',', ',', 1, 2, "a"},                // equal stops: stop1 is compared first
      {"a=b", 0, 0, '=', 3, 2, "a"},                    // stop 0 takes no part
      {std::string("a\0b,", 4), ',', 0, 0, 1, 4, "a"},  // NUL is copied like any byte
      {"\x81\x2C,", ',', 0, 0, 1, 3, "\x81\x2C"},       // a lead byte's partner is never a stop
      {"\x88\x9F\x82\xA0,z", ',', 0, 0, 1, 5, "\x88\x9F\x82\xA0"},
      {"\x81\x75\"", '"', 0, 0, 1, 3, "\x81\x75"},
  };
  for (const Case& c : cases) {
    ReadResult r = Read(c.text, 0, c.s1, c.s2, c.s3);
    EXPECT_EQ(r.stop, c.stop) << c.text;
    EXPECT_EQ(r.position, c.position) << c.text;
    EXPECT_EQ(r.token, c.token) << c.text;
  }
}

TEST(ReadToken, NulIsCopiedIntoTheToken) {
  char out[qv::kTokenSize];
  const char text[] = {'a', 0, 'b', ',', 0};
  int32_t p = 0;
  ASSERT_EQ(qv::ReadToken(text, 5, &p, out, ',', 0, 0), 1);
  EXPECT_EQ(p, 4);
  EXPECT_EQ(std::memcmp(out, "a\0b\0", 4), 0);
}

TEST(ReadToken, FourThousandNinetySixBytesWithoutAStop) {
  std::string text(5000, 'x');
  text[4095] = ',';  // the 4,096th byte: still found
  ReadResult found = Read(text, 0, ',', 0, 0);
  EXPECT_EQ(found.stop, 1);
  EXPECT_EQ(found.position, 4096);
  EXPECT_EQ(found.token.size(), 4095u);

  text[4095] = 'x';
  text[4096] = ',';  // one byte too far
  ReadResult over = Read(text, 0, ',', 0, 0);
  EXPECT_EQ(over.stop, -1);
  EXPECT_EQ(over.position, 4096);
  EXPECT_EQ(over.token.size(), 4095u);  // kept terminated inside the buffer
}

TEST(ReadToken, EndOfTextEndsTheWalk) {
  ReadResult r = Read("abc", 1, ',', 0, 0);
  EXPECT_EQ(r.stop, -1);
  EXPECT_EQ(r.position, 3);
  EXPECT_EQ(r.token, "bc");
  // A lead byte as the very last byte does not take a partner from beyond.
  ReadResult lead = Read("a\x82", 0, ',', 0, 0);
  EXPECT_EQ(lead.position, 2);
}

TEST(ReadTokenBack, WalksBackwardsWithoutLeadBytes) {
  char out[qv::kTokenSize];
  const std::string text = "ab,cd\x81,e";
  int32_t p = 6;  // the "," after the 0x81
  ASSERT_EQ(qv::ReadTokenBack(text.data(), &p, out, ',', 0, 0), 1);
  EXPECT_EQ(p, 5);
  EXPECT_STREQ(out, "");
  p = 5;
  ASSERT_EQ(qv::ReadTokenBack(text.data(), &p, out, ',', 0, 0), 1);
  EXPECT_STREQ(out,
               "\x81"
               "dc");  // reversed, and 0x81 is not a lead byte here
  EXPECT_EQ(p, 1);
  p = 1;
  EXPECT_EQ(qv::ReadTokenBack(text.data(), &p, out, ';', 0, 0), -1);  // ran to position 0
  EXPECT_STREQ(out, "ba");
  EXPECT_EQ(qv::ReadTokenBack(text.data(), &(p = 4), out, 0, 'c', 0), 2);
  EXPECT_STREQ(out, "d");
}

TEST(ReadTokenBack, StopsAfter4096Bytes) {
  char out[qv::kTokenSize];
  std::string text(6000, 'y');
  int32_t p = 5999;
  EXPECT_EQ(qv::ReadTokenBack(text.data(), &p, out, ',', 0, 0), -1);
  EXPECT_EQ(std::strlen(out), 4095u);
  EXPECT_EQ(p, 5999 - 4096);
}

TEST(ScriptAtoi, AsScriptsWriteNumbers) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12}, {" 12", 12}, {"12 ", 12}, {"-7", -7},   {"+5", 5},
               {"", 0},    {"x1", 0},   {"3x", 3},   {"\t\n9", 9}, {"2147483648", INT32_MIN},
               {"- 1", 0}};
  for (const Case& c : cases) EXPECT_EQ(qv::ScriptAtoi(c.text), c.value) << c.text;
}

class Resolve : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&qv::g_game, 0, sizeof qv::g_game);
    std::memset(qv::g_persist.G, 0, sizeof qv::g_persist.G);
  }
};

TEST_F(Resolve, IntArguments) {
  qv::g_game.I[3] = 33;
  qv::g_game.I[1000] = 1000;
  qv::g_persist.G[4] = -44;
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"@I3", 33},   {"@i3", 33}, {"@G4", -44}, {"@g4", -44}, {"@I1000", 1000}, {"@I1001", 0}, {"@I-1", 0},
      {"@G1001", 0}, {"@Ix", 0},  {"17", 17},   {" @I3", 0},  {"@C3", 0},       {"@I 3", 33}};  // the number reads like
                                                                                                // atoi
  for (const Case& c : cases) EXPECT_EQ(qv::ResolveIntArg(c.text), c.value) << c.text;
}

TEST_F(Resolve, StringArguments) {
  std::strcpy(qv::g_game.C[2], "two");
  std::strcpy(qv::g_game.C[100], "hundred");
  EXPECT_STREQ(qv::ResolveStringArg("@C2"), "two");
  EXPECT_STREQ(qv::ResolveStringArg("@c2"), "two");
  EXPECT_STREQ(qv::ResolveStringArg("@C100"), "hundred");
  EXPECT_STREQ(qv::ResolveStringArg("@C101"), "");
  EXPECT_STREQ(qv::ResolveStringArg("@C-1"), "");
  EXPECT_STREQ(qv::ResolveStringArg("plain"), "plain");
  EXPECT_STREQ(qv::ResolveStringArg("@I2"), "@I2");
}

TEST_F(Resolve, WritesOutsideTheRegistersAreIgnored) {
  using qv::RegisterKind;
  EXPECT_EQ(qv::WriteIntRegister({RegisterKind::kLocal, 1001}, 5), 0);
  EXPECT_EQ(qv::WriteIntRegister({RegisterKind::kGlobal, -1}, 5), 0);
  EXPECT_EQ(qv::WriteIntRegister({RegisterKind::kLocal, 1000}, 5), 1);
  EXPECT_EQ(qv::g_game.I[1000], 5);
  EXPECT_EQ(qv::SetStringRegister(101, "x"), 0);
  EXPECT_EQ(qv::g_game.textX, 0);  // the field after the string registers is untouched
}

TEST(CopyTextField, CutsAtTheFieldWithoutSplittingAPair) {
  char field[8];
  std::memset(field, 'Z', sizeof field);
  qv::CopyTextField(field, sizeof field, "abcdefghij");
  EXPECT_STREQ(field, "abcdefg");
  qv::CopyTextField(field, sizeof field, "abcdef\x82\xA0");  // the pair would need bytes 6 and 7
  EXPECT_STREQ(field, "abcdef");
  qv::CopyTextField(field, sizeof field, "ab");
  EXPECT_STREQ(field, "ab");
  qv::CopyTextField(field, sizeof field, field + 1);  // overlapping source
  EXPECT_STREQ(field, "b");
}

}  // namespace
