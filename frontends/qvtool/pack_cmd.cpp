// qvtool pack: list, extract and create pack archives (BASE.idx + BASE.pak).
// The index is read through the engine's own ReadPackIndex, with the pack's
// folder seen as a drive, so what is listed is what the engine finds.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive/name_match.h"
#include "engine/archive/pack.h"
#include "engine/core/process.h"
#include "engine/core/product.h"
#include "engine/shell/profile.h"
#include "frontends/common/cli.h"
#include "frontends/qvtool/commands.h"
#include "frontends/qvtool/picture_check.h"
#include "frontends/qvtool/png_io.h"
#include "platform/codepage.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPackDrive = 'P';

void Fail(const std::string& text) { std::fprintf(stderr, "qvtool pack: %s\n", text.c_str()); }

// Engine paths of BASE.idx and BASE.pak, the folder of BASE mapped to a drive.
struct PackPaths {
  std::string index, data;  // Windows paths, Shift-JIS
};

PackPaths EnginePaths(const std::string& base) {
  fs::path absolute = fs::absolute(base);
  platform::MapDrive(kPackDrive, absolute.parent_path().string());
  std::string name = platform::Utf8ToSjis(absolute.filename().string().c_str());
  std::string drive = std::string(1, kPackDrive) + ":\\";
  return {drive + name + ".idx", drive + name + ".pak"};
}

// The engine's own rule for an index (ReadPackIndex): at least the table and
// its seed (bytes after them are never read), unscrambling to names.
bool ReadIndex(const std::string& base, const std::string& indexPath, qv::PackEntry* index) {
  qv::PackIndexCheck check = qv::ReadPackIndex(indexPath.c_str(), qv::g_profile.scrambleKey, index);
  switch (check.result) {
    case qv::kIndexRead:
      if (check.fileSize > static_cast<int64_t>(qv::kPackIndexFileBytes))
        std::fprintf(stderr, "qvtool pack: note: the %" PRId64 " bytes after the index in %s.idx are not read\n",
                     check.fileSize - static_cast<int64_t>(qv::kPackIndexFileBytes), base.c_str());
      return true;
    case qv::kIndexMissing: Fail("cannot read " + base + ".idx"); return false;
    case qv::kIndexShort:
      Fail(base + ".idx is " + std::to_string(check.fileSize) + " bytes; a pack index is " +
           std::to_string(qv::kPackIndexFileBytes));
      return false;
    case qv::kIndexForeign:
      Fail("entry " + std::to_string(check.badEntry) + " of " + base +
           ".idx has no valid name: the pack does not match the profile (another game's pack, or the wrong "
           "scramble_key)");
      return false;
    default: Fail("no memory to read " + base + ".idx"); return false;
  }
}

// Opens BASE as the engine would; the data file is optional for a listing.
std::unique_ptr<qv::PackRecord> OpenPack(const std::string& profile, const std::string& base, bool needData) {
  if (!LoadToolProfile("pack", profile)) return nullptr;
  auto record = std::make_unique<qv::PackRecord>();
  PackPaths paths = EnginePaths(base);
  if (!ReadIndex(base, paths.index, record->index)) return nullptr;
  record->data = platform::FileOpen(paths.data.c_str(), platform::kRead, platform::kOpenExisting);
  if (needData && record->data < 0) {
    Fail("cannot read " + base + ".pak");
    return nullptr;
  }
  return record;
}

std::string NameText(const qv::PackEntry& e) { return platform::SjisToUtf8(e.name, strnlen(e.name, sizeof e.name)); }

int List(const std::string& profile, const std::string& base) {
  auto record = OpenPack(profile, base, false);
  if (!record) return 1;
  int64_t dataSize = platform::FileSize(record->data);
  std::printf("%5s %10s %10s  %s\n", "entry", "offset", "size", "name");
  int members = 0;
  for (int i = 0; i < qv::kPackEntries; ++i) {
    const qv::PackEntry& e = record->index[i];
    if (!e.name[0]) continue;
    ++members;
    bool outside = dataSize >= 0 && static_cast<int64_t>(e.offset) + e.size > dataSize;
    std::printf("%5d %10" PRIu32 " %10" PRIu32 "  %s%s\n", i, e.offset, e.size, NameText(e).c_str(),
                outside ? "  (beyond the end of the data file)" : "");
  }
  std::printf("%d members\n", members);
  // The seed follows the table in the clear; with it, create remakes this very index.
  std::string index;
  if (platform::ReadHostFile(base + ".idx", &index) && index.size() >= qv::kPackIndexFileBytes) {
    const auto* b = reinterpret_cast<const uint8_t*>(index.data() + qv::kPackIndexBytes);
    uint32_t seed = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    std::printf("seed %" PRIu32 " (pack create --seed %" PRIu32 " remakes this index from these members in this order)\n", seed, seed);
  }
  qv::PackClose(record.get());
  return 0;
}

// A member name that is safe as a file name in one folder.
bool SafeFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

// Beside a picture member (.bmp, .gr), the picture as the engine draws it, as NAME.png.
bool WritePicturePng(const std::string& name, const std::string& bytes, const fs::path& folder) {
  std::string extension = fs::path(name).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  if (extension != ".bmp" && extension != ".gr") return true;
  std::string bmp = extension == ".gr" ? GrToBmp(bytes) : bytes;
  RgbImage image;
  if (!DrawnPicture(bmp, &image)) {
    Fail("member '" + name + "': the engine would refuse this picture (" + LoaderProblem(bmp) + "); no PNG written");
    return false;
  }
  std::string out = (folder / fs::path(name).stem()).string() + ".png";
  if (WritePng(out, image)) return true;
  Fail("cannot write " + out);
  return false;
}

bool ExtractMember(const qv::PackRecord& record, const qv::PackEntry& e, const fs::path& folder, bool png) {
  std::string name = NameText(e);
  if (!SafeFileName(name)) {
    Fail("member '" + name + "' is not a plain file name; skipped");
    return false;
  }
  std::vector<uint8_t> bytes;
  uint32_t got = 0;
  bool inside = static_cast<int64_t>(e.offset) + e.size <= platform::FileSize(record.data);
  if (inside) bytes.resize(e.size);
  if (!inside || !platform::FileSeek(record.data, e.offset) ||
      !platform::FileRead(record.data, bytes.data(), e.size, &got) || got != e.size) {
    Fail("member '" + name + "' lies beyond the end of the data file; skipped");
    return false;
  }
  std::string out = (folder / name).string();
  if (!platform::WriteHostFile(out, bytes.data(), bytes.size())) {
    Fail("cannot write " + out);
    return false;
  }
  return !png || WritePicturePng(name, std::string(bytes.begin(), bytes.end()), folder);
}

int Extract(const std::string& profile, const std::string& base, const std::string& dir, bool png) {
  auto record = OpenPack(profile, base, true);
  if (!record) return 1;
  std::error_code ec;
  fs::create_directories(dir, ec);
  int written = 0, failed = 0;
  for (int i = 0; i < qv::kPackEntries; ++i) {
    const qv::PackEntry& e = record->index[i];
    if (!e.name[0]) continue;
    if (qv::PackFindEntry(record.get(), e.name) != i)
      Fail("member '" + NameText(e) + "' (entry " + std::to_string(i) + ") is hidden by an earlier entry");
    if (ExtractMember(*record, e, dir, png))
      ++written;
    else
      ++failed;
  }
  qv::PackClose(record.get());
  std::printf("%d members written to %s\n", written, dir.c_str());
  return failed ? 1 : 0;
}

struct InputFile {
  std::string path, name, bytes;  // name: Shift-JIS member name
};

bool ReadInputs(const std::vector<std::string>& files, std::vector<InputFile>* inputs) {
  for (const std::string& path : files) {
    InputFile in{path, platform::Utf8ToSjis(fs::path(path).filename().string().c_str()), ""};
    if (!platform::ReadHostFile(path, &in.bytes)) {
      Fail("cannot read " + path);
      return false;
    }
    if (in.name.empty() || in.name.size() > 19) {
      Fail(path + ": member names are 1 to 19 bytes (Shift-JIS); '" + fs::path(path).filename().string() + "' is " +
           std::to_string(in.name.size()));
      return false;
    }
    inputs->push_back(std::move(in));
  }
  return true;
}

// The engine finds the first entry that begins with the requested name.
bool AllReachable(const std::vector<InputFile>& inputs) {
  for (size_t i = 0; i < inputs.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (qv::NameBeginsWith(inputs[j].name.c_str(), 20, inputs[i].name.c_str())) {
        Fail("'" + inputs[i].path + "' could never be found: '" + inputs[j].path +
             "' comes first and its name begins with the same letters; give the shorter name first");
        return false;
      }
  return true;
}

// The same files give the same pack: the seed comes from their contents.
uint32_t SeedOf(const std::vector<InputFile>& inputs) {
  uint32_t h = 2166136261u;
  for (const InputFile& in : inputs)
    for (const std::string* s : {&in.name, &in.bytes})
      for (char c : *s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

int Create(const std::string& profile, const std::string& base, const std::vector<std::string>& files,
           const uint32_t* chosenSeed) {
  if (!LoadToolProfile("pack", profile)) return 1;
  if (files.size() > static_cast<size_t>(qv::kPackEntries)) {
    Fail("a pack holds at most 10000 members, not " + std::to_string(files.size()));
    return 2;
  }
  std::vector<InputFile> inputs;
  if (!ReadInputs(files, &inputs) || !AllReachable(inputs)) return 1;
  uint64_t total = 0;
  std::vector<qv::PackMember> members;
  for (const InputFile& in : inputs) {
    total += in.bytes.size();
    members.push_back(
        {in.name.c_str(), reinterpret_cast<const uint8_t*>(in.bytes.data()), static_cast<uint32_t>(in.bytes.size())});
  }
  if (total > 0xFFFFFFFFull) {
    Fail("the members take " + std::to_string(total) + " bytes; a pack's offsets reach 4 GiB at most");
    return 1;
  }
  uint32_t seed = chosenSeed ? *chosenSeed : SeedOf(inputs);
  std::error_code ec;
  fs::path folder = fs::path(base).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (!qv::PackWrite((base + ".idx").c_str(), (base + ".pak").c_str(), members.data(), static_cast<int>(members.size()),
                     seed, qv::g_profile.scrambleKey)) {
    Fail("cannot write " + base + ".idx and " + base + ".pak");
    return 1;
  }
  std::printf("%zu members, %" PRIu64 " bytes, written to %s.idx and %s.pak\n", members.size(), total, base.c_str(),
              base.c_str());
  return 0;
}

// BASE as the user may well give it: "CG/CgPack.idx" or "CG/CgPack.pak" stand for "CG/CgPack".
std::string WithoutPackExtension(const std::string& base) {
  std::string ending = base.size() >= 4 ? base.substr(base.size() - 4) : "";
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
  return ending == ".idx" || ending == ".pak" ? base.substr(0, base.size() - 4) : base;
}

}  // namespace

int RunPackCommand(int argc, char** argv) {
  CLI::App app{"List, extract and create pack archives (BASE.idx and BASE.pak).", "qvtool pack"};
  app.require_subcommand(1);
  std::string profile, base, dir;
  uint32_t seed = 0;
  std::vector<std::string> files;
  CLI::App* list = app.add_subcommand("list", "print the members of a pack");
  CLI::App* extract = app.add_subcommand("extract", "write every member into a folder");
  CLI::App* create = app.add_subcommand("create", "make a pack of files, in the order given");
  for (CLI::App* sub : {list, extract, create}) {
    sub->add_option("--profile", profile, "the game profile (qv-profile.toml) with the scramble key")->required();
    sub->add_option("BASE", base, "the pack's path (a .idx or .pak at its end is left out)")->required();
  }
  extract->add_option("DIR", dir, "the folder to write the members to")->required();
  bool png = false;
  extract->add_flag("--png", png, "also write each picture (.bmp, .gr) as NAME.png, as the engine draws it");
  create->add_option("FILE", files, "the members; each is named by its file name")->required();
  CLI::Option* seedOption =
      create->add_option("--seed", seed, "the index's scramble seed, 0..4294967295 (default: from the contents)");

  if (int code = ParseCommandLine(app, argc, argv); code >= 0) return code;
  base = WithoutPackExtension(base);
  if (list->parsed()) return List(profile, base);
  if (extract->parsed()) return Extract(profile, base, dir, png);
  return Create(profile, base, files, seedOption->count() ? &seed : nullptr);
}
