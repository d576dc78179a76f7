/*
 * Turns language JSON files into LangShopSettings components and checks their content on the way.
 * LoadAll reads the index, makes a node and component per code and hands each to Load, which
 * parses the file and fills the component through a FileReader that ties log messages to the file.
 * Load gives up only before its first write to the settings; after that a bad value is logged and
 * then left out, read as empty or, for the flag and font, left as it was. The word and
 * national-character checks read the stored lists back, so they run after those are filled. Text
 * is a separate path that needs no scene and logs nothing.
 */
#include "content/lang_data_loader.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/assets/resources.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// The three ways to fail each log their own message, so callers just test for nullopt and add
// nothing. The context is used only to attach the log entry to an object: the settings when called
// from Load, the parent node when called from LoadAll.
std::optional<json> ReadObject(const fs::path& file, const engine::Object* context) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Debug::LogError("Language file " + file.string() + " cannot be read", context);
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  // The parser's message is placed right after "is " in the log line below, so it has to read as
  // the end of that sentence.
  std::optional<json> read = engine::ParseJson(ss.str(), error);
  if (!read) {
    engine::Debug::LogError("Language file " + file.string() + " is " + error, context);
    return std::nullopt;
  }
  json doc = std::move(*read);
  if (!doc.is_object()) {
    engine::Debug::LogError("Language file " + file.string() + " must hold a JSON object", context);
    return std::nullopt;
  }
  return doc;
}

// Reads the fields of one file into one settings object, logging against its place.
class FileReader {
 public:
  // Keeps a reference to the settings, so a reader must not outlive them; Load makes one on its
  // stack for a single call.
  FileReader(const fs::path& file, LangShopSettings& settings)
      : file_(file.string()), s_(settings) {}

  void Error(const std::string& entry, const std::string& reason) {
    engine::Debug::LogError(file_ + ": " + entry + ": " + reason, &s_);
  }
  void Warning(const std::string& entry, const std::string& reason) {
    engine::Debug::LogWarning(file_ + ": " + entry + ": " + reason, &s_);
  }

  // The result points into doc and is valid only while doc lives unchanged. A key that is present
  // with the value null gives a non-null pointer, so it is not reported as missing but fails the
  // type check of the caller.
  const json* Field(const json& doc, const char* key, bool required) {
    auto it = doc.find(key);
    if (it != doc.end()) return &*it;
    if (required) Error(key, "is missing");
    return nullptr;
  }

  // Missing and mistyped both come back as an empty string, so a caller cannot tell them from a
  // text that is empty in the file. An optional key is silent when absent, yet a wrong type is
  // still logged.
  std::string String(const json& doc, const char* key, bool required) {
    const json* v = Field(doc, key, required);
    if (!v) return {};
    if (!v->is_string()) {
      Error(key, "must be a string");
      return {};
    }
    return v->get<std::string>();
  }

  // An array of strings; anything else in it is logged and read as an empty string, so
  // positions stay as written.
  std::vector<std::string> Strings(const json& v, const std::string& entry) {
    std::vector<std::string> out;
    if (!v.is_array()) {
      Error(entry, "must be an array of strings");
      return out;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (v[i].is_string()) {
        out.push_back(v[i].get<std::string>());
      } else {
        Error(entry + "[" + std::to_string(i) + "]", "must be a string");
        // For ["a", 5, "c"] the result is {"a", "", "c"}, with an error logged for [1].
        out.emplace_back();
      }
    }
    return out;
  }

  // Bad entries are dropped here, not kept as blanks as in Strings, because texts are looked up by
  // key and not by position. Duplicates stay in file order, which matters: the language switch
  // lets a later key replace an earlier one.
  std::vector<Tekst> Teksts(const json& v, const std::string& entry) {
    std::vector<Tekst> out;
    if (!v.is_array()) {
      Error(entry, "must be an array of {\"key\", \"text\"}");
      return out;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      const json& e = v[i];
      // The order of the tests matters: operator[] on a const json must not be used with a key
      // that is absent, so contains comes before each access.
      if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("text") ||
          !e["text"].is_string()) {
        Error(entry + "[" + std::to_string(i) + "]",
              "must be {\"key\": string, \"text\": string}; left out");
        continue;
      }
      out.emplace_back(e["key"].get<std::string>(), e["text"].get<std::string>());
    }
    return out;
  }

  const std::string& file() const { return file_; }
  LangShopSettings& settings() { return s_; }

 private:
  std::string file_;
  LangShopSettings& s_;
};

// Appends to the buttons list, which Load has emptied before. Labels are resolved to live text
// elements right away, so the settings' node must already be in the scene that holds them.
void ReadButtons(FileReader& r, const json& v) {
  LangShopSettings& s = r.settings();
  if (!v.is_array()) {
    r.Error("buttons", "must be an array");
    return;
  }
  // Without a node or a scene this is null, and each well-formed label then ends in the warning
  // below and is left out.
  engine::Scene* scene = s.node() ? s.node()->scene() : nullptr;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string entry = "buttons[" + std::to_string(i) + "]";
    const json& b = v[i];
    // The size must be written as a JSON integer: 24 passes, 24.0 is a floating-point number and
    // is refused.
    if (!b.is_object() || !b.contains("text") || !b["text"].is_string() ||
        !b.contains("localizedText") || !b["localizedText"].is_string() ||
        !b.contains("fontSize") || !b["fontSize"].is_number_integer()) {
      r.Error(entry,
              "must be {\"text\": scene path, \"localizedText\": string, \"fontSize\": integer}; "
              "left out");
      continue;
    }
    const std::string path = b["text"].get<std::string>();
    engine::Node* n = scene ? scene->FindPath(path) : nullptr;
    engine::Text* text = n ? n->GetComponent<engine::Text>() : nullptr;
    if (!text) {
      // A label the scene does not have cannot be localized; the other labels still are.
      r.Warning(entry + " " + Quote(path), "the scene has no text element there; left out");
      continue;
    }
    ButtonText bt;
    bt.text = text;
    bt.localizedText = b["localizedText"].get<std::string>();
    bt.fontSize = b["fontSize"].get<std::int32_t>();
    s.buttons.push_back(bt);
  }
}

// Only logs; the entries stay in place and the language switch tests them again when it fills the
// panels. The group number in the message is the zero-based position in the array, not groupNr.
void CheckWordEntries(FileReader& r) {
  const auto& groups = r.settings().grupyWyrazow;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t w = 0; w < groups[g].words.size(); ++w) {
      const std::string& e = groups[g].words[w];
      const std::string where = r.file() + ": grupyWyrazow[" + std::to_string(g) + "].words[" +
                                std::to_string(w) + "] " + Quote(e);
      if (e.empty()) {
        engine::Debug::LogError("pusty wyraz! " + where, &r.settings());
        // Skips the split, so an empty entry is reported once and not a second time as a badly
        // formed word.
        continue;
      }
      std::string key, word;
      if (!LangShopSettings::SplitWordEntry(e, key, word))
        engine::Debug::LogError("blad w wyrazie! " + where, &r.settings());
    }
  }
}

// Only logs as well; a faulty entry stays in the list and is passed over when the switch builds
// its character map.
void CheckNational(FileReader& r) {
  const auto& local = r.settings().local;
  for (std::size_t i = 0; i < local.size(); ++i) {
    const std::string& e = local[i];
    std::string x, y;
    if (!LangShopSettings::SplitNationalEntry(e, x, y))
      engine::Debug::LogError("Blad w znakach narodowych " + r.file() + ": local[" +
                                  std::to_string(i) + "] " + Quote(e),
                              &r.settings());
  }
}

}  // namespace

// Opens and parses the file anew on each call, so nothing is kept between calls. The first entry
// with the key and a string text is returned; one whose text is not a string is passed over and
// the search goes on.
std::optional<std::string> LangDataLoader::Text(const std::filesystem::path& file,
                                                std::string_view key) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  // With exceptions turned off, malformed JSON yields a discarded value, which is not an object
  // and so ends in nullopt on the next line.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object() || !doc.contains("texts") || !doc["texts"].is_array()) return std::nullopt;
  for (const auto& t : doc["texts"])
    if (t.is_object() && t.value("key", "") == key && t.contains("text") && t["text"].is_string())
      return t["text"].get<std::string>();
  return std::nullopt;
}

// Built on the first call and shared afterwards, so the reference stays valid between calls.
// Adding a key only adds a warning in Load; the switch looks its texts up by literal, so the
// spelling must agree in both places.
const std::vector<std::string>& LangDataLoader::RequiredTextKeys() {
  static const std::vector<std::string> keys = {"capital_letters",
                                                "small_letters",
                                                "ParentalGateTxt1",
                                                "ParentalGateTxt2",
                                                "MusicOn",
                                                "MusicOff",
                                                "VOon",
                                                "VOoff",
                                                "RestartGame",
                                                "RestartPopup",
                                                "authors",
                                                "aboutText",
                                                "textToShare",
                                                "productNameGoogle",
                                                "urlVideoAd",
                                                "presents",
                                                "loaderNoInternet",
                                                "loaderCheckWifi",
                                                "loaderTryingAgainIn",
                                                "loaderTryingAgain",
                                                "shareSaved",
                                                "shareFailed",
                                                "ParentalGateTxtKeys"};
  return keys;
}

// True means that the file held a JSON object, not that its content was free of errors. Lists are
// cleared before they are filled, so loading the same settings twice replaces them and does not
// append.
bool LangDataLoader::Load(const fs::path& file, LangShopSettings& s) {
  std::optional<json> doc = ReadObject(file, &s);
  if (!doc) return false;
  FileReader r(file, s);

  const std::string code = r.String(*doc, "code", true);
  // The code is compared but not stored. Lookup goes by node name, so for "PL" the node has to be
  // called "Lang Shop Settings PL" whatever the file says.
  if (s.node() && !code.empty() && s.node()->name != LangShopSettings::kNodeNamePrefix + code)
    r.Warning("code", Quote(code) + " but the node is named " + Quote(s.node()->name));

  // An empty name skips the load, since a missing or mistyped one has been logged by then. If the
  // resource cannot be loaded, the previous flag stays.
  if (const std::string flag = r.String(*doc, "flag", true); !flag.empty()) {
    auto sprite = engine::Resources::TryLoad<engine::Sprite>(flag);
    if (sprite) {
      s.flag = sprite.asset;
    } else {
      r.Warning("flag " + Quote(flag), sprite.error);
    }
  }
  if (const std::string font = r.String(*doc, "font", true); !font.empty()) {
    auto f = engine::Resources::TryLoad<engine::Font>(font);
    if (f) {
      s.font = f.asset;
    } else {
      r.Warning("font " + Quote(font), f.error);
    }
  }

  s.texts.clear();
  if (const json* v = r.Field(*doc, "texts", true)) s.texts = r.Teksts(*v, "texts");
  for (const std::string& key : RequiredTextKeys()) {
    bool found = false;
    // Only the key is compared, so an entry with an empty text counts as present.
    for (const Tekst& t : s.texts) found = found || t.key == key;
    if (!found) r.Warning("texts", "the text key " + Quote(key) + " is missing");
  }

  s.buttons.clear();
  if (const json* v = r.Field(*doc, "buttons", true)) ReadButtons(r, *v);

  s.achievementLevelCompleted.clear();
  s.achievementLevelCompletedIOS.clear();
  s.achievementPoints.clear();
  s.achievementPointsIOS.clear();
  if (const json* v = r.Field(*doc, "achievementLevelCompleted", false))
    s.achievementLevelCompleted = r.Strings(*v, "achievementLevelCompleted");
  if (const json* v = r.Field(*doc, "achievementLevelCompletedIOS", false))
    s.achievementLevelCompletedIOS = r.Strings(*v, "achievementLevelCompletedIOS");
  if (const json* v = r.Field(*doc, "achievementPoints", false))
    s.achievementPoints = r.Teksts(*v, "achievementPoints");
  if (const json* v = r.Field(*doc, "achievementPointsIOS", false))
    s.achievementPointsIOS = r.Teksts(*v, "achievementPointsIOS");
  s.leaderboard = r.String(*doc, "leaderboard", false);
  s.leaderboardIOS = r.String(*doc, "leaderboardIOS", false);

  s.local.clear();
  if (const json* v = r.Field(*doc, "local", true)) s.local = r.Strings(*v, "local");
  // Has to follow the assignment above, because it reads the list from the settings.
  CheckNational(r);

  s.grupyWyrazow.clear();
  if (const json* v = r.Field(*doc, "grupyWyrazow", true)) {
    if (!v->is_array()) {
      r.Error("grupyWyrazow", "must be an array of word groups");
    } else {
      for (std::size_t g = 0; g < v->size(); ++g) {
        const std::string entry = "grupyWyrazow[" + std::to_string(g) + "]";
        const json& group = (*v)[g];
        WordGroup wg;
        // A broken group still takes its place, or every later stage would get the words
        // of the stage after it.
        if (!group.is_object()) {
          r.Error(entry, "must be {\"groupNr\": integer, \"words\": [...]}");
        } else {
          // A bad groupNr leaves the value WordGroup starts with, and the words are still read.
          // The switch picks a group by its position, not by this number.
          if (group.contains("groupNr") && group["groupNr"].is_number_integer()) {
            wg.groupNr = group["groupNr"].get<std::int32_t>();
          } else {
            r.Error(entry + ".groupNr", "must be an integer");
          }
          if (group.contains("words")) {
            wg.words = r.Strings(group["words"], entry + ".words");
          } else {
            r.Error(entry + ".words", "is missing");
          }
        }
        // Reached for broken groups too: stage 3 reads index 2, even if index 1 was unusable and
        // is blank.
        s.grupyWyrazow.push_back(std::move(wg));
      }
    }
  }
  CheckWordEntries(r);
  return true;
}

std::vector<LangShopSettings*> LangDataLoader::LoadAll(const fs::path& dir, engine::Node* parent) {
  std::vector<LangShopSettings*> out;
  const fs::path index = dir / "index.json";
  std::optional<json> doc = ReadObject(index, parent);
  if (!doc) return out;
  if (!doc->contains("languages") || !(*doc)["languages"].is_array()) {
    engine::Debug::LogError(index.string() + ": languages: must be an array of language codes",
                            parent);
    return out;
  }
  for (const json& c : (*doc)["languages"]) {
    // The type test comes first because get<std::string> throws on other types. An empty code
    // would name a node with the bare prefix and look for a file called ".json".
    if (!c.is_string() || c.get<std::string>().empty()) {
      engine::Debug::LogError(
          index.string() + ": languages: " + c.dump() + " is not a language code", parent);
      continue;
    }
    const std::string code = c.get<std::string>();
    // The node is named and placed before Load runs, since Load compares the name with the code
    // and finds the labels through the node's scene.
    engine::Node* n = engine::Node::Create(LangShopSettings::kNodeNamePrefix + code, parent);
    auto* settings = n->AddComponent<LangShopSettings>();
    // The result is not looked at: a language whose file cannot be read has been logged and keeps
    // its node and its place in the list, with settings that were never filled.
    Load(dir / (code + ".json"), *settings);
    out.push_back(settings);
  }
  return out;
}
