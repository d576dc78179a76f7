/*
 * Loads the content data from the JSON files under one root folder into a ContentData, noting
 * problems in a ProblemList instead of stopping at the first. Load reads the language index, then
 * the listed languages with their voices, then the stages, pictures, styles, sounds and titles. A
 * Reader per file parses it and hands out typed fields, with a fallback where one is absent or of
 * the wrong type. The result can therefore be partial, so a caller has to look at the problem list
 * before relying on it. The national-character tables are built last, from entries the language
 * files supplied.
 */
#include "content_data.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "utf8.h"

namespace contentgen {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reads one JSON file and hands out its fields, reporting wrong or missing ones against
// the file and the entry.
class Reader {
 public:
  Reader(const fs::path& root, std::string relative, ProblemList& problems)
      : root_(root), file_(std::move(relative)), problems_(problems) {}

  const std::string& file() const { return file_; }

  // Has to succeed before any field is asked for. On false the problem is already in the list, so
  // callers just stop reading that file.
  bool Open(json& out) {
    // Binary mode hands the parser the bytes as they are, with no newline translation on Windows.
    std::ifstream in(root_ / file_, std::ios::binary);
    if (!in) {
      problems_.Error(file_, "", "cannot be read");
      return false;
    }
    std::stringstream ss;
    // An empty file gives an empty text, which the parser rejects, so it is reported as invalid
    // JSON rather than as unreadable.
    ss << in.rdbuf();
    try {
      out = json::parse(ss.str());
    } catch (const json::exception& e) {  // a number out of range is not a parse_error
      problems_.Error(file_, "", std::string("is not valid JSON: ") + e.what());
      return false;
    }
    // The field getters look things up by name, so a valid document that is an array or a bare
    // value at the top is refused here.
    if (!out.is_object()) {
      problems_.Error(file_, "", "must hold a JSON object");
      return false;
    }
    return true;
  }

  // The pattern of all the typed getters: an absent optional field gives the fallback silently, an
  // absent required one is reported by Field, and a value of the wrong type is reported even when
  // the field is optional. The caller gets the fallback in each case and can carry on to find more
  // problems.
  std::string String(const json& obj, const char* key, const std::string& entry, bool required,
                     std::string fallback = "") {
    const json* v = Field(obj, key, entry, required);
    if (!v) return fallback;
    if (!v->is_string()) {
      problems_.Error(file_, Join(entry, key), "must be a string");
      return fallback;
    }
    return v->get<std::string>();
  }

  int Int(const json& obj, const char* key, const std::string& entry, bool required,
          int fallback = 0) {
    const json* v = Field(obj, key, entry, required);
    if (!v) return fallback;
    // Goes by how the number is written: 3 passes, while 3.0 is a floating-point value to the
    // parser and is reported.
    if (!v->is_number_integer()) {
      problems_.Error(file_, Join(entry, key), "must be a whole number");
      return fallback;
    }
    return v->get<int>();
  }

  double Number(const json& obj, const char* key, const std::string& entry, bool required,
                double fallback = 0) {
    const json* v = Field(obj, key, entry, required);
    if (!v) return fallback;
    // Takes whole numbers as well as fractions, so 2 and 2.5 both pass and 2 is returned as 2.0.
    if (!v->is_number()) {
      problems_.Error(file_, Join(entry, key), "must be a number");
      return fallback;
    }
    return v->get<double>();
  }

  bool Bool(const json& obj, const char* key, const std::string& entry, bool required,
            bool fallback = false) {
    const json* v = Field(obj, key, entry, required);
    if (!v) return fallback;
    // There is no conversion from other types: 0, 1 and "true" in quotes are all reported.
    if (!v->is_boolean()) {
      problems_.Error(file_, Join(entry, key), "must be true or false");
      return fallback;
    }
    return v->get<bool>();
  }

  // The array under `key`, or an empty one (reported when required or of the wrong type).
  const json& Array(const json& obj, const char* key, const std::string& entry, bool required) {
    // Returned by reference, so it has to outlive the call; being static, it can stand in for an
    // absent array and the caller's loop simply runs zero times. In the normal case the reference
    // points into the parsed document, which must stay alive while it is used.
    static const json empty = json::array();
    const json* v = Field(obj, key, entry, required);
    if (!v) return empty;
    if (!v->is_array()) {
      problems_.Error(file_, Join(entry, key), "must be an array");
      return empty;
    }
    return *v;
  }

  // Works like Array: an empty object stands in for an absent or wrong one, so field lookups on
  // the result remain valid and report their own missing fields.
  const json& Object(const json& obj, const char* key, const std::string& entry, bool required) {
    static const json empty = json::object();
    const json* v = Field(obj, key, entry, required);
    if (!v) return empty;
    if (!v->is_object()) {
      problems_.Error(file_, Join(entry, key), "must be an object");
      return empty;
    }
    return *v;
  }

  // An object of strings (letter names, phrases).
  std::map<std::string, std::string> StringMap(const json& obj, const char* key,
                                               const std::string& entry, bool required) {
    std::map<std::string, std::string> out;
    const json& o = Object(obj, key, entry, required);
    for (auto it = o.begin(); it != o.end(); ++it) {
      // One bad value costs only its own entry; the rest of the map is still filled. The report
      // names it in full, as in "letters.A".
      if (!it.value().is_string()) {
        problems_.Error(file_, Join(entry, key) + "." + it.key(), "must be a string");
        continue;
      }
      out[it.key()] = it.value().get<std::string>();
    }
    return out;
  }

  void Error(const std::string& entry, const std::string& reason) {
    problems_.Error(file_, entry, reason);
  }

  // Builds the dotted path used in reports: "stages[2]" and "etap" give "stages[2].etap", while an
  // empty entry, meaning the top level of the file, gives just "etap".
  static std::string Join(const std::string& entry, const char* key) {
    return entry.empty() ? std::string(key) : entry + "." + key;
  }

 private:
  // Returns a pointer into obj, or null when the key is absent. A key present with the value null
  // counts as found, so the caller's type check reports it as the wrong type and not as missing.
  const json* Field(const json& obj, const char* key, const std::string& entry, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) problems_.Error(file_, Join(entry, key), "is missing");
      return nullptr;
    }
    return &*it;
  }

  // Held by reference, like problems_, so the path and the list given to the constructor must
  // outlive the Reader.
  const fs::path& root_;
  // Serves twice: joined to root_ to open the file, and by itself as the file name in every
  // report.
  std::string file_;
  ProblemList& problems_;
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Splits "key|word" at the first bar. Text without a bar comes back with only raw set. "a|b" gives
// key "a" and word "b"; "a|b|c" gives word "b|c" and is marked invalid because a second bar is
// left. Nothing is reported here: raw and valid carry the outcome on.
ContentData::WordEntry ParseWordEntry(const std::string& raw) {
  ContentData::WordEntry e;
  e.raw = raw;
  const auto bar = raw.find('|');
  if (bar == std::string::npos) return e;
  e.key = raw.substr(0, bar);
  e.word = raw.substr(bar + 1);
  e.valid = !e.key.empty() && !e.word.empty() && e.word.find('|') == std::string::npos;
  return e;
}

// Adds exactly one language to data.languages on every path, even when the file cannot be read.
// ReadVoice does the same for voices, so both lists hold the same codes in the same order.
void ReadLanguage(const fs::path& root, const std::string& code, ContentData& data,
                  ProblemList& problems) {
  Reader r(root, std::string(ContentData::kLanguagesDir) + "/" + code + ".json", problems);
  ContentData::Language lang;
  lang.code = code;
  lang.file = r.file();
  json doc;
  if (!r.Open(doc)) {
    data.languages.push_back(std::move(lang));
    return;
  }
  const std::string fileCode = r.String(doc, "code", "", true);
  // A missing code was reported by the getter, so it is not reported again as a mismatch. The code
  // from the index stays in lang.code either way.
  if (!fileCode.empty() && fileCode != code) {
    r.Error("code", "is \"" + fileCode + "\" but the file is named for " + code);
  }
  lang.flag = r.String(doc, "flag", "", true);
  lang.font = r.String(doc, "font", "", true);

  const json& texts = r.Array(doc, "texts", "", true);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string entry = "texts[" + std::to_string(i) + "]";
    if (!texts[i].is_object()) {
      r.Error(entry, "must be an object with \"key\" and \"text\"");
      continue;
    }
    std::string key = r.String(texts[i], "key", entry, true);
    std::string text = r.String(texts[i], "text", entry, true);
    if (key.empty()) continue;
    // The list keeps file order and repeated keys; the map beside it keeps one text per key, and
    // the last one wins. Lookups through Text therefore see the last.
    lang.texts.emplace_back(key, text);
    lang.textMap[key] = text;
  }

  const json& buttons = r.Array(doc, "buttons", "", true);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const std::string entry = "buttons[" + std::to_string(i) + "]";
    if (!buttons[i].is_object()) {
      r.Error(entry, "must be an object with \"text\", \"localizedText\" and \"fontSize\"");
      continue;
    }
    ContentData::Button b;
    b.text = r.String(buttons[i], "text", entry, true);
    b.localizedText = r.String(buttons[i], "localizedText", entry, true);
    b.fontSize = r.Int(buttons[i], "fontSize", entry, true);
    lang.buttons.push_back(std::move(b));
  }

  // Game-services identifiers: carried, never read by the game, but they must have the
  // shape of their fields.
  for (const char* key : {"achievementLevelCompleted", "achievementLevelCompletedIOS"}) {
    // Only the shape is checked and nothing is stored. The fields are optional, so a language
    // without them causes no report.
    const json& a = r.Array(doc, key, "", false);
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!a[i].is_string())
        r.Error(std::string(key) + "[" + std::to_string(i) + "]", "must be a string");
  }
  for (const char* key : {"achievementPoints", "achievementPointsIOS"}) {
    const json& a = r.Array(doc, key, "", false);
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!a[i].is_object())
        r.Error(std::string(key) + "[" + std::to_string(i) + "]",
                "must be an object with \"key\" and \"text\"");
  }
  // Called for the type check alone; the returned string is dropped.
  r.String(doc, "leaderboard", "", false);
  r.String(doc, "leaderboardIOS", "", false);

  const json& local = r.Array(doc, "local", "", true);
  for (std::size_t i = 0; i < local.size(); ++i) {
    const std::string entry = "local[" + std::to_string(i) + "]";
    if (!local[i].is_string()) {
      r.Error(entry, "must be a string \"X|Y\"");
      // An empty string takes the place of the bad entry, so positions in lang.local still match
      // those in the file. Load passes over it because it has no bar.
      lang.local.emplace_back();
      continue;
    }
    lang.local.push_back(local[i].get<std::string>());
  }

  const json& groups = r.Array(doc, "grupyWyrazow", "", true);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::string entry = "grupyWyrazow[" + std::to_string(g) + "]";
    ContentData::WordGroup group;
    if (!groups[g].is_object()) {
      r.Error(entry, "must be an object with \"groupNr\" and \"words\"");
      // A group that is not an object still takes up its place, so later groups keep their index.
      // Dropping it would shift every group after it by one.
      lang.groups.push_back(group);
      continue;
    }
    group.groupNr = r.Int(groups[g], "groupNr", entry, true);
    const json& words = r.Array(groups[g], "words", entry, true);
    for (std::size_t w = 0; w < words.size(); ++w) {
      if (!words[w].is_string()) {
        r.Error(entry + ".words[" + std::to_string(w) + "]", "must be a string \"key|word\"");
        // The empty entry holds the position of the bad word, so the words after it keep their
        // index within the group.
        group.words.push_back(ParseWordEntry(""));
        continue;
      }
      group.words.push_back(ParseWordEntry(words[w].get<std::string>()));
    }
    lang.groups.push_back(std::move(group));
  }

  // The alphabet needs both texts. When either is absent it is left as it was constructed, and
  // nothing is reported at this point.
  auto caps = lang.textMap.find("capital_letters");
  auto smalls = lang.textMap.find("small_letters");
  if (caps != lang.textMap.end() && smalls != lang.textMap.end()) {
    std::string error;
    lang.alphabet = Alphabet::FromStrings(caps->second, smalls->second, error);
    if (!lang.alphabet) r.Error("texts \"capital_letters\"/\"small_letters\"", error);
  }
  data.languages.push_back(std::move(lang));
}

void ReadStages(const fs::path& root, ContentData& data, ProblemList& problems) {
  Reader r(root, ContentData::kStagesFile, problems);
  json doc;
  if (!r.Open(doc)) return;
  const json& stages = r.Array(doc, "stages", "", true);
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const std::string entry = "stages[" + std::to_string(i) + "]";
    if (!stages[i].is_object()) {
      r.Error(entry, "must be an object");
      continue;
    }
    ContentData::Stage s;
    s.etap = r.Int(stages[i], "etap", entry, true);
    s.maska = r.String(stages[i], "maska", entry, true);
    s.losowychKostek = r.Int(stages[i], "losowychKostek", entry, true);
    // The fallback is true, so a stage with this field missing or wrong is reported and then
    // treated as having it set.
    s.czyDuze = r.Bool(stages[i], "czyDuze", entry, true, true);
    // Checks only that the field is there and is an object; its contents are not kept.
    r.Object(stages[i], "matZiemi", entry, true);
    s.letterStyle = r.String(stages[i], "letterStyle", entry, true);
    s.maxLetters = r.Int(stages[i], "maxLetters", entry, true);
    const json& words = r.Array(stages[i], "words", entry, true);
    for (std::size_t w = 0; w < words.size(); ++w) {
      if (!words[w].is_string()) {
        r.Error(entry + ".words[" + std::to_string(w) + "]", "must be a word key (string)");
        // Keeps the later word keys at their index in the file, as with the words of a language's
        // group.
        s.words.emplace_back();
        continue;
      }
      s.words.push_back(words[w].get<std::string>());
    }
    data.stages.push_back(std::move(s));
  }
}

void ReadPictures(const fs::path& root, ContentData& data, ProblemList& problems) {
  Reader r(root, ContentData::kPicturesFile, problems);
  json doc;
  if (!r.Open(doc)) return;
  // A relative iconSet is taken from the root folder; with std::filesystem an absolute one would
  // replace the root.
  data.iconSet = root / r.String(doc, "iconSet", "", true);
  data.pictureSize = r.Int(doc, "size", "", true, 512);
  const json& pics = r.Object(doc, "pictures", "", true);
  // The JSON library keeps object members sorted by key, so data.pictures comes out in key order
  // and not in the order of the file.
  for (auto it = pics.begin(); it != pics.end(); ++it) {
    const std::string entry = "pictures." + Quote(it.key());
    if (!it.value().is_object()) {
      r.Error(entry, "must be an object with \"icon\"");
      continue;
    }
    data.pictures.push_back({it.key(), r.String(it.value(), "icon", entry, true)});
  }
}

void ReadVoice(const fs::path& root, const std::string& code, ContentData& data,
               ProblemList& problems) {
  Reader r(root, std::string(ContentData::kVoicesDir) + "/" + code + ".json", problems);
  ContentData::Voice v;
  v.code = code;
  v.file = r.file();
  json doc;
  // The voice is added even when its file cannot be opened; it then has just its code and file
  // name set. The speed and pitch fallbacks apply only to a file that opened.
  if (r.Open(doc)) {
    v.espeakVoice = r.String(doc, "espeakVoice", "", true);
    v.speed = r.Int(doc, "speed", "", false, 130);
    v.pitch = r.Int(doc, "pitch", "", false, 50);
    v.letters = r.StringMap(doc, "letters", "", true);
    v.phrases = r.StringMap(doc, "phrases", "", true);
    v.say = r.StringMap(doc, "say", "", false);
  }
  data.voices.push_back(std::move(v));
}

void ReadStyles(const fs::path& root, ContentData& data, ProblemList& problems) {
  Reader r(root, ContentData::kStylesFile, problems);
  json doc;
  if (!r.Open(doc)) return;
  data.fontDir = r.String(doc, "fontDir", "", true);
  data.textureSize = r.Int(doc, "textureSize", "", true, 256);
  data.spriteCell = r.Int(doc, "spriteCell", "", true, 128);
  const json& styles = r.Array(doc, "styles", "", true);
  for (std::size_t i = 0; i < styles.size(); ++i) {
    const std::string entry = "styles[" + std::to_string(i) + "]";
    if (!styles[i].is_object()) {
      r.Error(entry, "must be an object");
      continue;
    }
    const json& s = styles[i];
    ContentData::LetterStyle st;
    st.name = r.String(s, "name", entry, true);
    st.font = r.String(s, "font", entry, true);
    const json& face = r.Array(s, "face", entry, true);
    // Both elements are checked before either is used, so the two colours are set together or not
    // at all. A style with a bad face is still added to the list.
    if (face.size() == 2 && face[0].is_string() && face[1].is_string()) {
      st.faceTop = face[0].get<std::string>();
      st.faceBottom = face[1].get<std::string>();
    } else {
      r.Error(entry + ".face", "must be two colours, top and bottom");
    }
    st.frame = r.String(s, "frame", entry, true);
    st.letter = r.String(s, "letter", entry, true);
    st.outline = r.String(s, "outline", entry, true);
    st.pattern = r.String(s, "pattern", entry, false, "none");
    st.patternColor = r.String(s, "patternColor", entry, false, "#ffffff");
    st.patternOpacity = r.Number(s, "patternOpacity", entry, false, 0);
    data.styles.push_back(std::move(st));
  }
}

void ReadSounds(const fs::path& root, ContentData& data, ProblemList& problems) {
  Reader r(root, ContentData::kSoundsFile, problems);
  json doc;
  if (!r.Open(doc)) return;
  data.sampleRate = r.Int(doc, "sampleRate", "", true, 44100);
  // sox arguments, written as one line and split at white space.
  auto arguments = [&](const json& obj, const char* key, const std::string& entry, bool required) {
    std::vector<std::string> out;
    // Splitting is by white space alone, with no quoting: "fade 0 1" becomes three arguments, and
    // one argument cannot contain a space. An absent optional field gives an empty list.
    std::istringstream words(r.String(obj, key, entry, required));
    for (std::string w; words >> w;) out.push_back(w);
    return out;
  };
  const json& clips = r.Array(doc, "clips", "", true);
  for (std::size_t i = 0; i < clips.size(); ++i) {
    const std::string entry = "clips[" + std::to_string(i) + "]";
    if (!clips[i].is_object()) {
      r.Error(entry, "must be an object with \"name\" and \"sox\"");
      continue;
    }
    ContentData::SoundClip c;
    c.name = r.String(clips[i], "name", entry, true);
    // The presence of "applause" decides the kind of clip, and "sox" is then optional. Both may be
    // given, and both are kept.
    const bool crowd = clips[i].contains("applause");
    c.sox = arguments(clips[i], "sox", entry, !crowd);
    c.loop = r.Bool(clips[i], "loop", entry, false, false);
    if (crowd) {
      const std::string ae = entry + ".applause";
      // If "applause" is not an object, this returns an empty one, and the required fields below
      // are reported as missing too.
      const json& a = r.Object(clips[i], "applause", entry, true);
      ContentData::Applause applause;
      applause.seconds = r.Number(a, "seconds", ae, true, 0);
      applause.clappers = r.Int(a, "clappers", ae, true, 0);
      // A negative seed wraps round in the unsigned type, so -1 becomes the largest value. Without
      // a seed it is 0, the same on every run.
      applause.seed = static_cast<unsigned>(r.Int(a, "seed", ae, false, 0));
      c.applause = applause;
    }
    data.clips.push_back(std::move(c));
  }
  const json& tunes = r.Array(doc, "tunes", "", true);
  for (std::size_t i = 0; i < tunes.size(); ++i) {
    const std::string entry = "tunes[" + std::to_string(i) + "]";
    if (!tunes[i].is_object()) {
      r.Error(entry, "must be an object");
      continue;
    }
    ContentData::Tune t;
    t.name = r.String(tunes[i], "name", entry, true);
    t.bpm = r.Number(tunes[i], "bpm", entry, true, 120);
    t.loop = r.Bool(tunes[i], "loop", entry, false, false);
    t.effects = arguments(tunes[i], "effects", entry, false);
    const json& voices = r.Array(tunes[i], "voices", entry, true);
    for (std::size_t v = 0; v < voices.size(); ++v) {
      const std::string ve = entry + ".voices[" + std::to_string(v) + "]";
      if (!voices[v].is_object()) {
        r.Error(ve, "must be an object with \"sound\" and \"notes\"");
        // Unlike bad words, a bad voice is left out completely, so positions in t.voices can
        // differ from those in the file.
        continue;
      }
      ContentData::TuneVoice tv;
      tv.sound = r.String(voices[v], "sound", ve, true);
      tv.volume = r.Number(voices[v], "volume", ve, false, 1);
      tv.notes = r.String(voices[v], "notes", ve, true);
      t.voices.push_back(std::move(tv));
    }
    data.tunes.push_back(std::move(t));
  }
}

void ReadTitles(const fs::path& root, ContentData& data, ProblemList& problems) {
  Reader r(root, ContentData::kTitlesFile, problems);
  json doc;
  if (!r.Open(doc)) return;
  data.title = r.String(doc, "title", "", true);
  const json& langs = r.Object(doc, "languages", "", true);
  for (auto it = langs.begin(); it != langs.end(); ++it) {
    const std::string entry = "languages." + it.key();
    if (!it.value().is_object()) {
      r.Error(entry, "must be an object");
      continue;
    }
    ContentData::TitleTexts t;
    t.subtitle = r.String(it.value(), "subtitle", entry, true);
    t.voboHeadline = r.String(it.value(), "voboHeadline", entry, true);
    t.voboLine = r.String(it.value(), "voboLine", entry, true);
    // Stored under the key as written; the code is not compared here with the languages in the
    // index.
    data.titleTexts[it.key()] = std::move(t);
  }
}

}  // namespace

// An empty result can mean either that the key is absent or that its text is empty; a caller that
// must tell them apart has to search textMap.
std::string ContentData::Language::Text(const std::string& key) const {
  auto it = textMap.find(key);
  return it == textMap.end() ? std::string() : it->second;
}

ContentData ContentData::Load(const fs::path& root, ProblemList& problems) {
  ContentData data;
  data.root = root;
  Reader index(root, std::string(kLanguagesDir) + "/index.json", problems);
  json doc;
  if (index.Open(doc)) {
    const json& codes = index.Array(doc, "languages", "", true);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const std::string entry = "languages[" + std::to_string(i) + "]";
      if (!codes[i].is_string()) {
        index.Error(entry, "must be a language code");
        continue;
      }
      const std::string code = codes[i].get<std::string>();
      // The code becomes part of the file names read next, so its form is checked first: "PL"
      // passes, "pl" and "POL" are reported and skipped. Comparing with 'A' and 'Z' directly keeps
      // the test independent of the locale.
      if (code.size() != 2 ||
          !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        index.Error(entry + " " + Quote(code), "a language code is two capital letters (\"PL\")");
        continue;
      }
      // The two calls belong together: each adds one entry for the code, which keeps languages and
      // voices parallel.
      ReadLanguage(root, code, data, problems);
      ReadVoice(root, code, data, problems);
    }
  }
  // These files do not depend on the index, so they are read even when it failed, and one run
  // gathers the problems of all of them.
  ReadStages(root, data, problems);
  ReadPictures(root, data, problems);
  ReadStyles(root, data, problems);
  ReadSounds(root, data, problems);
  ReadTitles(root, data, problems);
  // The national-character table, for those entries that split (the check reports the rest).
  for (auto& lang : data.languages) {
    for (const auto& e : lang.local) {
      const auto bar = e.find('|');
      // Passes over entries with no bar, nothing before it or nothing after it, which includes the
      // empty ones put in for entries that were not strings.
      if (bar == std::string::npos || bar == 0 || bar + 1 >= e.size()) continue;
      // The bar is found by byte, which is sound in UTF-8 because an ASCII byte never occurs
      // inside a longer character. The left part must then be decoded to count characters: "Ł" is
      // two bytes but one code point, so "Ł|abc" has its bar at byte 2 and sets national[Ł] to
      // "abc". Two or more code points on the left are skipped, and a repeated letter takes the
      // last value.
      const std::u32string x = Utf8::Decode(e.substr(0, bar));
      if (x.size() == 1) lang.national[x[0]] = e.substr(bar + 1);
    }
  }
  return data;
}

// Returns a pointer into the vector, or null when there is no such code; it holds only while that
// vector is left unchanged. If a code was listed twice in the index, the first entry is found. The
// other Find methods work the same way.
const ContentData::Language* ContentData::FindLanguage(const std::string& code) const {
  for (const auto& l : languages)
    if (l.code == code) return &l;
  return nullptr;
}

const ContentData::Voice* ContentData::FindVoice(const std::string& code) const {
  for (const auto& v : voices)
    if (v.code == code) return &v;
  return nullptr;
}

const ContentData::LetterStyle* ContentData::FindStyle(const std::string& name) const {
  for (const auto& s : styles)
    if (s.name == name) return &s;
  return nullptr;
}

// The key is compared exactly as it stands in the pictures file, case and spaces included.
const ContentData::Picture* ContentData::FindPicture(const std::string& key) const {
  for (const auto& p : pictures)
    if (p.key == key) return &p;
  return nullptr;
}

}  // namespace contentgen
