// Drives: fixed disks and CD-ROM drives, folders and ISO 9660 images read
// through the file calls, volume labels, and paths that stay on their drive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/fs.h"
#include "tests/support/disc.h"
#include "tests/support/support.h"

namespace {

using platform::DriveMapping;
using platform::DriveType;

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

struct ParseCase {
  const char* text;
  bool ok;
  char letter;
  const char* path;
  DriveType type;
  bool hasLabel;
  const char* label;
};

TEST(DriveOption, ParsesTypeAndLabelAfterThePath) {
  const ParseCase cases[] = {
      {"q=/disc", true, 'Q', "/disc", DriveType::kFixed, false, ""},
      {"Q=/disc,cdrom", true, 'Q', "/disc", DriveType::kCdrom, false, ""},
      {"Q=/disc,cdrom,label=QV_DISC", true, 'Q', "/disc", DriveType::kCdrom, true, "QV_DISC"},
      {"Q=/disc,label=QV_DISC,cdrom", true, 'Q', "/disc", DriveType::kCdrom, true, "QV_DISC"},
      {"E=/data,fixed,label=WORK", true, 'E', "/data", DriveType::kFixed, true, "WORK"},
      {"Q=/a,b/disc,cdrom", true, 'Q', "/a,b/disc", DriveType::kCdrom, false, ""},
      {"Q=/disc,cdrom,label=", true, 'Q', "/disc", DriveType::kCdrom, true, ""},
      {"Q", false, 0, "", DriveType::kNone, false, ""},
      {"QQ=/disc", false, 0, "", DriveType::kNone, false, ""},
      {"Q=,cdrom", false, 0, "", DriveType::kNone, false, ""},
      {"Q=/disc,cdrom,cdrom", false, 0, "", DriveType::kNone, false, ""},
      {"Q=/disc,cdrom,floppy", false, 0, "", DriveType::kNone, false, ""},
  };
  for (const ParseCase& c : cases) {
    char letter = 0;
    DriveMapping m;
    std::string error;
    bool ok = platform::ParseDriveOption(c.text, &letter, &m, &error);
    EXPECT_EQ(ok, c.ok) << c.text << ": " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.text << ": a refusal says why";
    }
    if (!ok || !c.ok) continue;
    EXPECT_EQ(letter, c.letter) << c.text;
    EXPECT_EQ(m.path, c.path) << c.text;
    EXPECT_EQ(m.type, c.type) << c.text;
    EXPECT_EQ(m.hasLabel, c.hasLabel) << c.text;
    EXPECT_EQ(m.label, c.label) << c.text;
  }
}

TEST(DriveOption, AnImageFileIsACdromDriveAndNeverAFixedOne) {
  qvtest::TempDir dir;
  qvtest::WriteFile(dir / "disc.iso", "x");
  char letter = 0;
  DriveMapping m;
  std::string error;
  ASSERT_TRUE(platform::ParseDriveOption("Q=" + dir.path + "/disc.iso", &letter, &m, &error)) << error;
  EXPECT_EQ(m.type, DriveType::kCdrom);
  EXPECT_FALSE(platform::ParseDriveOption("Q=" + dir.path + "/disc.iso,fixed", &letter, &m, &error));
  EXPECT_NE(error.find("CD-ROM"), std::string::npos) << error;
}

TEST(Drives, TypesAndLabelsFollowTheMapping) {
  platform::ResetFsForTests();
  qvtest::TempDir dir;
  qvtest::MakeFolders(dir / "c");
  qvtest::MakeFolders(dir / "disc");
  std::string error;
  platform::MapDrive('C', dir / "c");
  ASSERT_TRUE(platform::MapDrive('Q', DriveMapping{dir / "disc", DriveType::kCdrom, true, "QV_DISC"}, &error));
  ASSERT_TRUE(platform::MapDrive('R', DriveMapping{dir / "disc", DriveType::kCdrom, false, ""}, &error));
  ASSERT_TRUE(platform::MapDrive('E', DriveMapping{dir / "c", DriveType::kFixed, true, "ボリューム"}, &error));
  EXPECT_EQ(platform::QueryDriveType('C'), DriveType::kFixed);
  EXPECT_EQ(platform::QueryDriveType('q'), DriveType::kCdrom);
  EXPECT_EQ(platform::QueryDriveType('E'), DriveType::kFixed);
  EXPECT_EQ(platform::QueryDriveType('D'), DriveType::kNone);
  std::string label = "unchanged";
  EXPECT_TRUE(platform::QueryVolumeLabel('Q', &label));
  EXPECT_EQ(label, "QV_DISC");
  EXPECT_TRUE(platform::QueryVolumeLabel('R', &label));
  EXPECT_EQ(label, "") << "a folder has no label of its own";
  EXPECT_TRUE(platform::QueryVolumeLabel('E', &label));
  EXPECT_EQ(label, platform::Utf8ToSjis("ボリューム")) << "labels are Shift-JIS, as the engine's texts";
  label = "unchanged";
  EXPECT_FALSE(platform::QueryVolumeLabel('D', &label));
  EXPECT_EQ(platform::MappedDriveLetters(), "CEQR");
  platform::ResetFsForTests();
}

TEST(Drives, ACdromFolderIsReadButNeverWritten) {
  platform::ResetFsForTests();
  qvtest::TempDir dir;
  qvtest::WriteFile(dir / "disc/Setup/Data.bin", "disc bytes");
  std::string error;
  ASSERT_TRUE(platform::MapDrive('Q', DriveMapping{dir / "disc", DriveType::kCdrom, true, "QV_DISC"}, &error));
  platform::FileHandle h = platform::FileOpen("Q:\\SETUP\\data.BIN", platform::kRead, platform::kOpenExisting);
  ASSERT_NE(h, platform::kInvalidFile);
  EXPECT_EQ(platform::FileSize(h), 10);
  platform::FileClose(h);
  h = platform::FileOpen("Q:\\Setup\\Data.bin", platform::kRead, platform::kOpenAlways);
  EXPECT_NE(h, platform::kInvalidFile) << "open-always opens what is there";
  platform::FileClose(h);
  EXPECT_EQ(platform::FileOpen("Q:\\Setup\\Data.bin", platform::kWrite, platform::kOpenExisting), platform::kInvalidFile);
  EXPECT_EQ(platform::FileOpen("Q:\\Setup\\New.bin", platform::kWrite, platform::kCreateAlways), platform::kInvalidFile);
  EXPECT_EQ(platform::FileOpen("Q:\\Setup\\New.bin", platform::kRead, platform::kOpenAlways), platform::kInvalidFile);
  EXPECT_EQ(platform::FileDelete("Q:\\Setup\\Data.bin"), 0);
  EXPECT_EQ(platform::FileRename("Q:\\Setup\\Data.bin", "Q:\\Setup\\Moved.bin"), 0);
  EXPECT_EQ(platform::CreateFolder("Q:\\Made"), 0);
  EXPECT_EQ(platform::RemoveFolder("Q:\\Setup"), 0);
  EXPECT_EQ(qvtest::ReadFile(dir / "disc/Setup/Data.bin"), "disc bytes");
  EXPECT_FALSE(platform::FileExists("Q:\\Setup\\New.bin"));
  EXPECT_FALSE(platform::FolderExists("Q:\\Made"));
  platform::ResetFsForTests();
}

// A disc image with Joliet and Rock Ridge names (or Joliet only), a long
// name, a Japanese folder and a 20,000-byte file.
class ImageDrive : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    platform::ResetFsForTests();
    qvtest::WriteFile(dir / "src/Data/Big.bin", Pattern(20000));
    qvtest::WriteFile(dir / "src/Data/Opening Movie With A Long Name.dat", "movie");
    qvtest::WriteFile(dir / "src/インストール/Readme.txt", "readme");
    qvtest::MakeFolders(dir / "src/Data/Empty Folder");
    qvtest::MakeDiscImage(dir / "src", dir / "disc.iso", "QV_DISC", GetParam());
    std::string error;
    ASSERT_TRUE(platform::MapDrive('Q', DriveMapping{dir / "disc.iso", DriveType::kCdrom, false, ""}, &error)) << error;
  }
  void TearDown() override { platform::ResetFsForTests(); }
  qvtest::TempDir dir;
};

TEST_P(ImageDrive, FilesAreFoundInAnyLetterCaseAndReadByteForByte) {
  EXPECT_EQ(platform::QueryDriveType('Q'), DriveType::kCdrom);
  std::string label;
  EXPECT_TRUE(platform::QueryVolumeLabel('Q', &label));
  EXPECT_EQ(label, "QV_DISC") << "the image's own label";
  EXPECT_TRUE(platform::FileExists("Q:\\data\\opening movie with a long name.DAT"));
  EXPECT_TRUE(platform::FolderExists("Q:\\DATA\\empty folder\\"));
  EXPECT_TRUE(platform::FileExists(platform::Utf8ToSjis("Q:\\インストール\\README.TXT").c_str()));
  EXPECT_FALSE(platform::FileExists("Q:\\Data"));
  EXPECT_FALSE(platform::FolderExists("Q:\\Data\\Big.bin"));
  EXPECT_FALSE(platform::FileExists("Q:\\Data\\Missing.bin"));
  EXPECT_FALSE(platform::FileExists("Q:\\Data\\Big.bin\\Inside"));
  EXPECT_EQ(platform::HostPath("Q:\\Data\\Big.bin"), "") << "an image's files have no host path";

  platform::FileHandle h = platform::FileOpen("Q:\\DATA\\big.bin", platform::kRead, platform::kOpenExisting);
  ASSERT_NE(h, platform::kInvalidFile);
  EXPECT_EQ(platform::FileSize(h), 20000);
  std::string got;
  std::vector<uint32_t> chunks;
  char buffer[10000];
  for (;;) {
    uint32_t n = 0;
    ASSERT_EQ(platform::FileRead(h, buffer, sizeof buffer, &n), 1);
    chunks.push_back(n);
    got.append(buffer, n);
    if (n == 0) break;
  }
  EXPECT_EQ(chunks, (std::vector<uint32_t>{10000, 10000, 0}));
  EXPECT_TRUE(got == Pattern(20000)) << "the bytes differ";
  // back to an earlier place, then on past it
  ASSERT_EQ(platform::FileSeek(h, 12345), 1);
  uint32_t n = 0;
  ASSERT_EQ(platform::FileRead(h, buffer, 100, &n), 1);
  EXPECT_EQ(std::string(buffer, n), Pattern(20000).substr(12345, 100));
  ASSERT_EQ(platform::FileSeek(h, 19990), 1);
  ASSERT_EQ(platform::FileRead(h, buffer, 100, &n), 1);
  EXPECT_EQ(std::string(buffer, n), Pattern(20000).substr(19990));
  uint32_t written = 7;
  EXPECT_EQ(platform::FileWrite(h, "x", 1, &written), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(platform::FileClose(h), 1);
}

TEST_P(ImageDrive, NothingIsWrittenToIt) {
  EXPECT_EQ(platform::FileOpen("Q:\\Data\\Big.bin", platform::kWrite, platform::kOpenExisting), platform::kInvalidFile);
  EXPECT_EQ(platform::FileOpen("Q:\\Data\\Big.bin", platform::kRead | platform::kWrite, platform::kOpenAlways),
            platform::kInvalidFile);
  EXPECT_EQ(platform::FileOpen("Q:\\New.bin", platform::kWrite, platform::kCreateAlways), platform::kInvalidFile);
  EXPECT_EQ(platform::FileOpen("Q:\\Data", platform::kRead, platform::kOpenExisting), platform::kInvalidFile);
  EXPECT_EQ(platform::FileDelete("Q:\\Data\\Big.bin"), 0);
  EXPECT_EQ(platform::CreateFolder("Q:\\Made"), 0);
  EXPECT_EQ(platform::RemoveFolder("Q:\\Data\\Empty Folder"), 0);
  EXPECT_EQ(platform::FileRename("Q:\\Data\\Big.bin", "C:\\Big.bin"), 0);
  EXPECT_TRUE(platform::FileExists("Q:\\Data\\Big.bin"));
}

TEST_P(ImageDrive, ListsItsFoldersAndFilesSorted) {
  std::vector<std::string> names;
  ASSERT_TRUE(platform::ListFolders("Q:\\", &names));
  EXPECT_EQ(names, (std::vector<std::string>{"Data", platform::Utf8ToSjis("インストール")}));
  ASSERT_TRUE(platform::ListFolders("Q:\\data", &names));
  EXPECT_EQ(names, (std::vector<std::string>{"Empty Folder"}));
  ASSERT_TRUE(platform::ListFiles("Q:\\data", &names));
  EXPECT_EQ(names, (std::vector<std::string>{"Big.bin", "Opening Movie With A Long Name.dat"}));
  EXPECT_FALSE(platform::ListFolders("Q:\\Data\\Big.bin", &names));
  EXPECT_FALSE(platform::ListFolders("Q:\\Nowhere", &names));
}

// A game run from an image has its working folder at the image's root:
// relative and rooted paths resolve on the image, and nothing is written there.
TEST_P(ImageDrive, AsTheWorkingFolderItsPathsResolveOnIt) {
  platform::SetWorkingFolderOnDrive("Q:\\");
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile("data\\BIG.bin", &bytes));
  EXPECT_TRUE(bytes == Pattern(20000));
  EXPECT_TRUE(platform::FileExists("\\Data\\Big.bin")) << "a rooted path is at the image's root";
  EXPECT_TRUE(platform::FileExists("..\\..\\Data\\Big.bin"));
  EXPECT_FALSE(platform::ReadWholeFile("Data\\Missing.bin", &bytes));
  EXPECT_EQ(platform::FileOpen("QVSave.dat", platform::kWrite, platform::kCreateAlways), platform::kInvalidFile);
  EXPECT_EQ(platform::CreateFolder("Made"), 0);
  EXPECT_EQ(platform::WorkingFolder(), dir / "disc.iso") << "the lock and the messages name the image";
  platform::SetWorkingFolderOnDrive("Q:\\Data\\");
  EXPECT_TRUE(platform::FileExists("big.bin"));
  EXPECT_TRUE(platform::FolderExists("Empty Folder"));
  // a host folder again: relative paths are the host's
  platform::SetWorkingFolder(dir / "src/Data");
  EXPECT_TRUE(platform::FileExists("Big.bin"));
  EXPECT_FALSE(platform::FileExists("Data\\Big.bin"));
  EXPECT_EQ(platform::WorkingFolder(), dir / "src/Data");
}

// What a host library opens only by path gets a private copy of an image's
// file, made once; a folder drive's file is its own.
TEST_P(ImageDrive, AFileGetsAHostPathAPrivateCopyForOneOnTheImage) {
  qvtest::MakeFolders(dir / "run");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string before = runtime ? runtime : "";
  setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
  const std::string copy = platform::ReadableHostPath("Q:\\DATA\\Big.bin");
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(copy.rfind(dir / "run/qv-disc-", 0), 0u) << copy;
  EXPECT_EQ(copy.substr(copy.size() - 4), ".bin") << "the name keeps its extension for the libraries that look";
  EXPECT_TRUE(qvtest::ReadFile(copy) == Pattern(20000));
  EXPECT_EQ(platform::ReadableHostPath("Q:\\Data\\big.BIN"), copy) << "one copy a file";
  EXPECT_EQ(platform::ReadableHostPath("Q:\\Data\\Missing.bin"), "");
  EXPECT_EQ(platform::ReadableHostPath("Q:\\Data"), "");
  platform::MapDrive('E', dir / "src");
  EXPECT_EQ(platform::ReadableHostPath("E:\\data\\big.bin"), dir / "src/Data/Big.bin");
  EXPECT_EQ(platform::ReadableHostPath("E:\\Data\\Missing.bin"), "");
  if (runtime)
    setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

INSTANTIATE_TEST_SUITE_P(Names, ImageDrive, ::testing::Values("-J -R", "-J"), [](const auto& info) {
  return std::string(info.param) == "-J" ? std::string("JolietOnly") : std::string("JolietAndRockRidge");
});

TEST(Drives, AGivenLabelReplacesTheImagesOwn) {
  platform::ResetFsForTests();
  qvtest::TempDir dir;
  qvtest::WriteFile(dir / "src/a.txt", "a");
  qvtest::MakeDiscImage(dir / "src", dir / "disc.iso", "IMAGE_LABEL");
  std::string error, label;
  ASSERT_TRUE(platform::MapDrive('Q', DriveMapping{dir / "disc.iso", DriveType::kCdrom, true, "OTHER"}, &error));
  ASSERT_TRUE(platform::QueryVolumeLabel('Q', &label));
  EXPECT_EQ(label, "OTHER");
  platform::ResetFsForTests();
}

// A damaged image is refused when mapped: one that is no image, one whose
// root folder lies past its end, one whose folder holds itself.
TEST(Drives, DamagedImagesAreRefused) {
  platform::ResetFsForTests();
  qvtest::TempDir dir;
  qvtest::WriteFile(dir / "src/Data/Readme.txt", "a");
  qvtest::MakeDiscImage(dir / "src", dir / "good.iso", "QV_DISC");
  const std::string good = qvtest::ReadFile(dir / "good.iso");
  constexpr size_t kRootSize = 16 * 2048 + 156 + 10;  // the primary descriptor's root record: its length
  std::string rootPastEnd = good;
  rootPastEnd[kRootSize + 3] = '\x7f';
  std::string holdsItself = good;
  size_t name = holdsItself.find("README.TXT;1");
  ASSERT_NE(name, std::string::npos);
  size_t record = name - 33;
  uint32_t folder = static_cast<uint32_t>(name / 2048);  // the folder's own sector
  for (int k = 0; k < 4; ++k) {
    holdsItself[record + 2 + k] = static_cast<char>(folder >> (8 * k));
    holdsItself[record + 9 - k] = static_cast<char>(folder >> (8 * k));
    holdsItself[record + 10 + k] = static_cast<char>(2048 >> (8 * k));
    holdsItself[record + 17 - k] = static_cast<char>(2048 >> (8 * k));
  }
  holdsItself[record + 25] |= 2;
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  };
  const Case cases[] = {
      {"text", std::string(40000, 'x'), "ISO 9660"},
      {"root past its end", rootPastEnd, "root folder"},
      {"a folder holding itself", holdsItself, "loop"},
  };
  for (const Case& c : cases) {
    qvtest::WriteFile(dir / "disc.iso", c.bytes);
    std::string error;
    EXPECT_FALSE(platform::MapDrive('Q', DriveMapping{dir / "disc.iso", DriveType::kCdrom, false, ""}, &error)) << c.name;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(platform::QueryDriveType('Q'), DriveType::kNone) << c.name;
  }
  platform::ResetFsForTests();
}

TEST(Drives, FolderAndFileListsKeepApartAndLeaveOutHiddenOnes) {
  platform::ResetFsForTests();
  qvtest::TempDir dir;
  qvtest::MakeFolders(dir / "c/Program Files");
  qvtest::MakeFolders(dir / "c/games");
  qvtest::MakeFolders(dir / "c/.cache");
  qvtest::WriteFile(dir / "c/readme.txt", "x");
  qvtest::WriteFile(dir / "c/.hidden", "x");
  platform::MapDrive('C', dir / "c");
  std::vector<std::string> names;
  ASSERT_TRUE(platform::ListFolders("C:\\", &names));
  EXPECT_EQ(names, (std::vector<std::string>{"games", "Program Files"}));
  ASSERT_TRUE(platform::ListFiles("C:\\", &names));
  EXPECT_EQ(names, (std::vector<std::string>{"readme.txt"}));
  EXPECT_FALSE(platform::ListFolders("C:\\readme.txt", &names));
  platform::ResetFsForTests();
}

// No path from a script reaches above its drive's root, whatever it spells.
TEST(Drives, PathsNeverClimbAboveTheDrivesRoot) {
  platform::ResetFsForTests();
  qvtest::TempDir dir;
  qvtest::WriteFile(dir / "secret.txt", "outside");
  qvtest::MakeFolders(dir / "drive/sub");
  platform::MapDrive('E', dir / "drive");
  struct Case {
    std::string path, host;
  };
  const std::string root = dir / "drive";
  const Case cases[] = {
      {"E:\\..\\secret.txt", root + "/secret.txt"},
      {"E:\\sub\\..\\..\\..\\secret.txt", root + "/secret.txt"},
      {"E:..\\secret.txt", root + "/secret.txt"},
      {"E:/../secret.txt", root + "/secret.txt"},
      {"E:\\sub\\.\\..\\.\\x", root + "/x"},
      // a lead byte takes the separator after it as its second byte
      {"E:\\a\x81\\..\\..\\x", root + "/x"},
      {"E:\\\x81/..\\..\\secret.txt", root + "/secret.txt"},
  };
  for (const Case& c : cases) {
    std::string host = platform::HostPath(c.path.c_str());
    EXPECT_EQ(host, c.host) << c.path;
    EXPECT_EQ(host.rfind(root, 0), 0u) << c.path;
  }
  EXPECT_EQ(platform::FileOpen("E:\\..\\secret.txt", platform::kRead, platform::kOpenExisting), platform::kInvalidFile);
  platform::ResetFsForTests();
}

}  // namespace
