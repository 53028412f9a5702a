// The pack's file handling: whole-file reads, writes through a temporary file and a rename,
// and the list of made files that lets a later run remove what is no longer wanted.
#include "tools/asset_pack/asset_pack.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tools/asset_pack/asset_manifest.h"
#include "tools/asset_pack/label_font.h"
#include "tools/asset_pack/mp3_encoder.h"
#include "tools/asset_pack/pcm_sound.h"
#include "tools/asset_pack/placeholder_image.h"
#include "tools/asset_pack/wav_file.h"

namespace asset_pack {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exactly as stored. An empty file is a success with an empty `out`,
// so callers that need content must test for that.
bool readWholeFile(const fs::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

/// Writes `bytes` to `path` unless it already holds them; sets `changed`.
bool writeIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes, bool* changed,
                    std::string* error) {
  std::string existing;
  // A file that is missing or cannot be read simply counts as different. The sizes must match
  // before `std::equal` runs, since it is given no end for `existing`.
  if (readWholeFile(path, &existing) && existing.size() == bytes.size() &&
      std::equal(bytes.begin(), bytes.end(), existing.begin(),
                 [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); })) {
    *changed = false;
    return true;
  }
  std::error_code ec;
  // A folder that already exists is not an error here; `ec` stays clear.
  fs::create_directories(path.parent_path(), ec);
  if (ec) {
    *error = path.parent_path().string() + ": cannot be created: " + ec.message();
    return false;
  }
  // The temporary file sits beside its target (`a.png` becomes `a.png.tmp`), so the rename stays
  // within one folder. The inner block closes the stream before the rename.
  fs::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      *error = temporary.string() + ": cannot be written";
      return false;
    }
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    *error = path.string() + ": cannot be replaced: " + ec.message();
    // The message is built first because this call overwrites `ec`.
    fs::remove(temporary, ec);
    return false;
  }
  *changed = true;
  return true;
}

/// A tone (a tune for music) in the format its name asks for: MP3 for ".mp3", WAVE otherwise
/// (no encoder of the pack writes Ogg, and the backends tell formats from the bytes).
bool makeSound(const AssetEntry& entry, std::vector<uint8_t>* bytes, std::string* error) {
  const bool isMusic = entry.kind == AssetEntry::Kind::Music;
  PcmSound pcm = isMusic ? makeTune(entry.sound.seconds, entry.sound.hertz)
                         : makeTone(entry.sound.seconds, entry.sound.hertz);
  const std::string_view path = entry.path;
  if (path.size() < 4 || path.substr(path.size() - 4) != ".mp3") {
    *bytes = encodeWav(pcm);
    return true;
  }
  // Effects and voices at a variable rate, music at the constant rate music is usually sold at.
  Mp3Settings settings;
  settings.isVariableBitRate = !isMusic;
  settings.title = baseName(entry.path);
  Mp3Encoding mp3;
  if (!encodeMp3(pcm, settings, &mp3, error)) return false;
  *bytes = std::move(mp3.bytes);
  return true;
}

/// The bytes of one asset; false with the reason when it cannot be made.
bool makeAsset(const AssetEntry& entry, const PackOptions& options, LabelFont* font,
               std::vector<uint8_t>* bytes, std::string* error) {
  switch (entry.kind) {
    case AssetEntry::Kind::Image: {
      std::string label = entry.image.label.empty() ? baseName(entry.path) : entry.image.label;
      *bytes = encodePng(paintPlaceholder(entry.image, label, font));
      if (bytes->empty()) *error = "the PNG cannot be encoded";
      return !bytes->empty();
    }
    case AssetEntry::Kind::Sound:
    case AssetEntry::Kind::Music:
      return makeSound(entry, bytes, error);
    case AssetEntry::Kind::Font: {
      std::string data;
      fs::path source = fs::path(options.fontDir) / entry.font.face;
      if (!readWholeFile(source, &data) || data.empty()) {
        *error = "face " + source.string() + " cannot be read (is fonts-dejavu-core installed?)";
        return false;
      }
      bytes->assign(data.begin(), data.end());
      return true;
    }
  }
  return false;
}

// A missing list gives an empty set, so a first run removes nothing.
std::set<std::string> readFileList(const fs::path& path) {
  std::set<std::string> names;
  std::string text;
  if (!readWholeFile(path, &text)) return names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // These names are joined to the output folder and deleted, so the list is checked like a
    // manifest: an edited line such as `../x` is dropped.
    if (isSafeRelativePath(line)) names.insert(line);
  }
  return names;
}

}  // namespace

bool buildPack(const PackOptions& options, PackReport* report) {
  *report = PackReport{};
  std::vector<AssetEntry> entries;
  for (const std::string& manifest : options.manifests) {
    std::string text;
    if (!readWholeFile(manifest, &text)) {
      report->errors.push_back(manifest + ": cannot be read");
      // Carries on so that one run reports the problems of all manifests together.
      continue;
    }
    readManifest(text, fs::path(manifest).filename().string(), &entries, &report->errors);
  }
  mergeRepeatedPaths(&entries, &report->errors);
  // The results of the two calls above are not needed, since each problem they find is in
  // `errors`. Stopping here means a bad manifest leaves the output folder untouched.
  if (!report->errors.empty()) return false;

  std::string fontError;
  // Opened before the first write, so a missing label face also stops the run with nothing
  // changed, even if no image is asked for.
  std::unique_ptr<LabelFont> font =
      LabelFont::open((fs::path(options.fontDir) / options.labelFace).string(), &fontError);
  if (!font) {
    report->errors.push_back("labels: " + fontError);
    return false;
  }

  const fs::path root(options.outDir);
  std::set<std::string> made;
  for (const AssetEntry& entry : entries) {
    std::vector<uint8_t> bytes;
    std::string error;
    bool changed = false;
    // `writeIfChanged` runs only when the asset was made; whichever step fails fills `error`. The
    // loop then goes on, so one bad asset does not hold up the others.
    if (!makeAsset(entry, options, font.get(), &bytes, &error) ||
        !writeIfChanged(root / entry.path, bytes, &changed, &error)) {
      report->errors.push_back(entry.origin + ": " + entry.path + ": " + error);
      continue;
    }
    made.insert(entry.path);
    ++(changed ? report->written : report->unchanged);
  }

  // Only files this tool made before are removed: anything else in the folder is left alone.
  const fs::path listPath = root / kFileListName;
  // The old list has to be read before the new one replaces it below, or the names to remove would
  // be lost.
  for (const std::string& old : readFileList(listPath)) {
    if (made.count(old) != 0) continue;
    std::error_code ec;
    // `fs::remove` returns false for a file that is already gone, so `removed` counts only real
    // deletions. Folders left empty stay.
    if (fs::remove(root / old, ec)) ++report->removed;
  }
  // The set is sorted, so the same assets give the same list whatever the manifests' order, and
  // the file is then not rewritten. The list itself is not counted in the report.
  std::string list;
  for (const std::string& name : made)
    list += name + "\n";
  bool listChanged = false;
  std::string error;
  if (!writeIfChanged(listPath, std::vector<uint8_t>(list.begin(), list.end()), &listChanged,
                      &error))
    report->errors.push_back(error);
  return report->errors.empty();
}

}  // namespace asset_pack
