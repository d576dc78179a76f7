/*
 * Command line front end for asset bundles: it builds one from a folder, lists its contents or
 * checks it against its manifest. Run chooses the command from the arguments and passes on its
 * exit code: 0 for success, 1 for a failed command, 2 for wrong usage. Results and errors go to
 * separate streams supplied by the caller. Verify depends on the manifest that a build writes
 * beside the bundle.
 */
#include "bundle/bundle_tool.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "platform/assets/asset_bundle.h"
#include "platform/assets/asset_bundle_builder.h"
#include "platform/assets/bundle_manifest.h"
#include "platform/assets/crc32.h"
#include "platform/assets/hash128.h"

namespace {

int Build(const std::string& folder, const std::string& out, std::ostream& os, std::ostream& err) {
  std::string error;
  std::optional<engine::AssetBundleBuilder::Result> result =
      engine::AssetBundleBuilder::BuildFromFolder(folder, out, error);
  // An empty result means the build failed, and the reason is then in error.
  if (!result) {
    err << "tessaro-bundle: " << error << "\n";
    return 1;
  }
  os << out << ": " << result->assets.size() << " assets, CRC " << result->crc << ", hash "
     << result->hash.ToString() << "\n";
  return 0;
}

int List(const std::string& file, std::ostream& os, std::ostream& err) {
  std::string error;
  engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(file, &error);
  if (!bundle) {
    err << "tessaro-bundle: " << error << "\n";
    return 1;
  }
  // The type is dereferenced without a check because each name comes from the bundle's own list.
  for (const std::string& name : bundle->GetAllAssetNames())
    os << name << "\t" << engine::BundleIndex::TypeName(*bundle->GetAssetType(name)) << "\n";
  bundle->Unload(true);
  return 0;
}

int Verify(const std::string& file, std::ostream& os, std::ostream& err) {
  const std::string manifestFile = engine::AssetBundleBuilder::ManifestPath(file).string();
  // Binary mode keeps the platform from translating line endings before the text is parsed.
  std::ifstream in(manifestFile, std::ios::binary);
  if (!in) {
    err << "tessaro-bundle: no manifest " << manifestFile << "\n";
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const engine::BundleManifest manifest = engine::BundleManifest::Parse(text);
  // Both sums are taken from the file's raw bytes before the bundle is opened, so a damaged file
  // still gets its mismatches reported even if loading it then fails.
  std::optional<std::uint32_t> crc = engine::Crc32::ComputeFile(file);
  std::optional<engine::Hash128> hash = engine::Hash128::ComputeFile(file);
  if (!crc || !hash) {
    err << "tessaro-bundle: cannot read " << file << "\n";
    return 1;
  }
  // Mismatches are counted and do not end the run, so one pass can report several: a wrong CRC and
  // a wrong hash print two lines and still return 1.
  int problems = 0;
  if (*crc != manifest.crc) {
    err << file << ": CRC " << *crc << ", the manifest says " << manifest.crc << "\n";
    ++problems;
  }
  if (*hash != manifest.hash) {
    err << file << ": hash " << hash->ToString() << ", the manifest says "
        << manifest.hash.ToString() << "\n";
    ++problems;
  }
  std::string error;
  engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(file, &error);
  if (!bundle) {
    err << "tessaro-bundle: " << error << "\n";
    return 1;
  }
  if (bundle->GetAllAssetNames() != manifest.assets) {
    err << file << ": its assets differ from the manifest's list\n";
    ++problems;
  }
  // Every asset must be readable, not just listed.
  for (const std::string& name : bundle->GetAllAssetNames()) {
    // An entry of this type is left out of the read check, so only its name has been compared.
    if (*bundle->GetAssetType(name) == engine::AssetType::AssetBundleManifest) continue;
    if (!bundle->LoadAssetBytes(name, &error)) {
      err << file << ": " << error << "\n";
      ++problems;
    }
  }
  // Unloading comes before the verdict so that both outcomes release the bundle.
  bundle->Unload(true);
  if (problems > 0) return 1;
  os << file << ": matches its manifest\n";
  return 0;
}

}  // namespace

const char* BundleTool::Usage() {
  return "usage: tessaro-bundle build <folder> <out-file>\n"
         "       tessaro-bundle list <bundle>\n"
         "       tessaro-bundle verify <bundle>\n"
         "\n"
         "build   packs every file of the folder into a bundle (pictures .png .jpg; sprites\n"
         "        and atlases with a <name>.sprite.json or <name>.atlas.json beside the\n"
         "        picture; sounds .ogg .wav; texts .txt .json .xml .csv .bytes; the bundle list\n"
         "        AssetBundleManifest.json) and writes <out-file>.manifest next to it. The\n"
         "        same folder always gives the same bytes.\n"
         "list    prints each asset's name and type\n"
         "verify  checks the bundle's CRC, hash and assets against its manifest\n";
}

// The arguments start at the command word, without the program name, so build needs three and the
// others two. A known command with the wrong number of arguments falls through to the usage text
// on the error stream, while asking for help prints the same text as normal output and succeeds.
int BundleTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << Usage();
    return 0;
  }
  if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2], out, err);
  if (args.size() == 2 && args[0] == "list") return List(args[1], out, err);
  if (args.size() == 2 && args[0] == "verify") return Verify(args[1], out, err);
  err << Usage();
  return 2;
}
