// The language switch: settings by code, texts and fonts into the screens, the voice
// bundle, the national characters, the words of every stage with their sound check.
#include "content/language_controller.h"

#include <exception>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "content/asset_bundle_manager.h"
#include "content/lang_data_loader.h"
#include "content/lang_shop_settings.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "game/etap.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/assets/content_folder.h"
#include "platform/assets/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"
#include "platform/video/video_player.h"
#include "screens/gui_about.h"
#include "screens/gui_menu.h"
#include "screens/gui_options.h"
#include "screens/gui_plansza.h"
#include "screens/guis.h"
#include "screens/transition.h"

ENGINE_REGISTER(LanguageController, engine::Component) {
  ENGINE_FIELD(langShopSettings);
  ENGINE_FIELD(titles);
  ENGINE_FIELD(guiMenu);
  ENGINE_FIELD(guiOptions);
  ENGINE_FIELD(guiMyAd);
  ENGINE_FIELD(guiAbout);
  ENGINE_FIELD(guiParentalGate);
  ENGINE_FIELD(guiShare);
  ENGINE_FIELD(languagesFolder);
  ENGINE_METHOD(SwitchLanguage);
}

namespace {

engine::Ref<LanguageController> cached;

// Screens whose classes live elsewhere are filled through their registered fields, so
// this switch only needs their field names.
bool SetStringField(engine::Component* c, std::string_view field, const std::string& value) {
  // A null component is a quiet false, while an unknown field name is logged. Field names are
  // matched at run time, so renaming a field in a screen class shows up here as a warning and not
  // as a build error.
  if (!c) return false;
  const engine::FieldInfo* f = c->Type().FindField(field);
  if (!f) {
    engine::Debug::LogWarning(c->node()->name + " has no field " + std::string(field), c);
    return false;
  }
  engine::LoadContext ctx;
  // A plain string refers to no node, so the resolver the context asks for can answer null.
  ctx.findNode = [](const std::string&) -> engine::Node* { return nullptr; };
  try {
    // The value travels as JSON, the form the registered field loads from. An exception from a
    // field that does not accept a string is caught below, so one bad field does not end the
    // language switch.
    f->load(*c, nlohmann::json(value), ctx);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(c->node()->name + "." + std::string(field) + ": " + e.what(), c);
    return false;
  }
  return true;
}

// The node a reference field of `c` points at (a node or a component reference).
engine::Node* NodeField(engine::Component* c, std::string_view field) {
  if (!c) return nullptr;
  const engine::FieldInfo* f = c->Type().FindField(field);
  if (!f) {
    engine::Debug::LogWarning(c->node()->name + " has no field " + std::string(field), c);
    return nullptr;
  }
  // The field is read by dumping it to JSON with a pathOf that records each node it is asked about
  // and answers with its index instead of a path. The first node becomes "#0", and the index
  // parsed from that text leads back to seen[0].
  std::vector<engine::Node*> seen;
  engine::DumpContext ctx;
  ctx.pathOf = [&seen](const engine::Node* n) {
    seen.push_back(const_cast<engine::Node*>(n));
    return "#" + std::to_string(seen.size() - 1);
  };
  const nlohmann::json j = f->dump(*c, ctx);
  std::string key;
  if (j.is_string()) key = j.get<std::string>();
  // A component reference is dumped as an object with the node's mark under "node", a node
  // reference as the bare string.
  if (j.is_object() && j.contains("node") && j["node"].is_string()) key = j["node"];
  // An empty reference, or a field that is no reference, yields no "#" mark and ends here as null.
  if (key.size() < 2 || key[0] != '#') return nullptr;
  const std::size_t i = std::stoul(key.substr(1));
  return i < seen.size() ? seen[i] : nullptr;
}

template <typename T>
T* ComponentField(engine::Component* c, std::string_view field) {
  // Goes through the node, so the result is a T on the referenced node, whichever of its
  // components the field itself names.
  engine::Node* n = NodeField(c, field);
  return n ? n->GetComponent<T>() : nullptr;
}

void ShowNoInternet() {
  if (GUIs* guis = GUIs::instance()) guis->SetActiveGUI("No Internet", true, Transition::Cut, 1);
}

// Maps one code point to one code point for ASCII, Latin-1 and Latin Extended-A, and returns
// anything else unchanged. ß stays as it is, because its usual capital form is two letters.
char32_t Upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  // 0xF7 is the division sign in the middle of the small letters. é, 0xE9, becomes É, 0xC9.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  // The capital of ÿ lies outside Latin-1, so the fixed distance of 32 does not reach it.
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131) return U'I';
    if (c == 0x17F) return U'S';
    // İ and Ÿ are capitals already, and ĸ and ŉ have no capital of one code point in this block;
    // the even/odd rule below would turn them into unrelated letters.
    if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x178) return c;
    // Capital and small letter are neighbours in this block, mostly with the capital on the even
    // code, but on the odd one in these two ranges. So ą, 0x105, is odd and goes to 0x104, while
    // ł, 0x142, lies in the first range, is even and goes to 0x141.
    const bool oddIsUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool isLower = oddIsUpper ? (c % 2 == 0) : (c % 2 == 1);
    return isLower ? c - 1 : c;
  }
  return c;
}

// The counterpart of Upper over the same blocks, but not an exact inverse: İ becomes a plain i,
// which Upper turns into I.
char32_t Lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return U'i';
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // Same two ranges as in Upper, with the test turned round: Ę, 0x118, is even and becomes
    // 0x119, while Ż, 0x17B, lies in the second range, is odd and becomes 0x17C.
    const bool oddIsUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool isUpper = oddIsUpper ? (c % 2 == 1) : (c % 2 == 0);
    return isUpper ? c + 1 : c;
  }
  return c;
}

std::string Replace(std::string text, std::string_view what, std::string_view with) {
  // The search resumes behind the inserted text, so a replacement that contains the search text is
  // not replaced again: "a" to "aa" in "aba" gives "aabaa". The search text must not be empty, as
  // it would match at each position and the loop would not end.
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

// An address set on Tessaro takes precedence; the bundle manager's own is used only while that one
// is empty.
std::string LanguageController::ServerBase() {
  return Tessaro::myServerAndroid.empty() ? AssetBundleManager::MyServerAndroid()
                                          : Tessaro::myServerAndroid;
}

// Loading and unloading both take the name from here, so they agree on the key in the manager's
// table. The code is lowered: "PL" gives the prefix followed by "pl".
std::string LanguageController::VoiceBundle(std::string_view code) {
  return kVoicePrefix + ToLower(code);
}

LanguageController* LanguageController::instance() {
  // The search runs only while nothing is cached, so one that found nothing is repeated on the
  // next call. Without an engine the result is null.
  if (!cached) {
    engine::Engine* e = engine::Engine::TryGet();
    cached = e ? e->FindObjectOfType<LanguageController>() : nullptr;
  }
  return cached.get();
}

Tessaro* LanguageController::GameController() {
  if (Tessaro* t = Tessaro::instance()) return t;
  engine::Engine* e = engine::Engine::TryGet();
  return e ? e->FindObjectOfType<Tessaro>(true) : nullptr;
}

// GetLangShopSettings calls LoadLanguages as well, so a lookup that comes before Awake still finds
// the languages.
void LanguageController::Awake() { LoadLanguages(); }

void LanguageController::LoadLanguages() {
  if (loaded_) return;
  // Set before the work, so loading is tried once, even if it finds no language.
  loaded_ = true;
  if (!langShopSettings.empty()) return;  // the scene lists its own
  const std::filesystem::path dir = engine::ContentFolder::Root() / languagesFolder;
  // The controller's own node is the parent, which makes the language nodes its children, in index
  // order.
  for (LangShopSettings* s : LangDataLoader::LoadAll(dir, node())) langShopSettings.emplace_back(s);
}

// The name must match exactly, including case: "pl" does not find "PL". Empty references in the
// list are skipped.
LangShopSettings* LanguageController::GetLangShopSettings(std::string_view name) {
  LoadLanguages();
  const std::string wanted = LangShopSettings::kNodeNamePrefix + std::string(name);
  for (auto& s : langShopSettings)
    if (s && s->node()->name == wanted) return s.get();
  engine::Debug::LogError("Nie znaleziono jezyka: " + std::string(name), node());
  return nullptr;
}

// If several titles carry the wanted name, last chooses the final one and otherwise the first is
// taken. Null when none matches.
engine::Sprite* LanguageController::Title(std::string_view code, bool last) const {
  const std::string wanted = kTitlePrefix + std::string(code);
  engine::Sprite* found = nullptr;
  for (const auto& t : titles) {
    if (!t || t->name != wanted) continue;
    found = t.get();
    if (!last) break;
  }
  return found;
}

void LanguageController::SwitchLanguage(std::string newLang) {
  engine::Analytics::CustomEvent("SwitchLanguage", {{"lang", newLang}});
  // The move comes last because the event above still needs the string. The call only starts the
  // coroutine; the switch itself finishes later, after the voice bundle has loaded.
  StartCoroutine(SwitchLanguageCor(std::move(newLang)));
}

// Nothing but a log entry: the coroutine waits on the record itself and takes the bundle from
// there.
void LanguageController::LektorOnComplete(engine::AssetBundle*) {
  engine::Debug::Log("Asset Bundle lektora wczytany", node());
}

// Shows the screen but neither sets switchFailed nor ends the coroutine, which is still waiting
// for the record to be loaded.
void LanguageController::LektorOnFailed() {
  engine::Debug::LogWarning("Nie udalo sie wczytac AssetBundle lektora!!!!", node());
  ShowNoInternet();
}

// Looks in the map filled by the latest switch and returns a character without an entry unchanged.
// A stored value of u+0105 loses its plus sign and gets a backslash in front.
std::string LanguageController::ToUnicode(const std::string& s) const {
  auto it = unicode.find(s);
  if (it == unicode.end()) return s;
  std::string code;
  for (char c : it->second)
    if (c != '+') code += c;
  return "\\" + code;
}

// Works in two parts around the wait for the voice bundle: screens, labels and fonts before it,
// then letters, parental gate, national characters and the words of the stages. The code is taken
// by value so that it lives in the coroutine and survives the wait.
engine::Routine LanguageController::SwitchLanguageCor(std::string newLang) {
  engine::Debug::Log("Przelaczam na jezyk: " + newLang, node());
  switchFailed = false;
  engine::Ref<LangShopSettings> ln = GetLangShopSettings(newLang);
  Tessaro* tessaro = GameController();
  if (!ln) {
    engine::Debug::LogError(
        "Nie udalo sie znalezc obiektu z ustawieniami: Lang Shop Settings " + newLang, node());
    // Nothing to switch to: the child picks a language of the game instead.
    switchFailed = true;
    if (GUIs* guis = GUIs::instance()) {
      guis->SetActiveGUI("Language", true, Transition::Cut, 1);
      guis->SetActiveGUI("Black", false, Transition::Cut, 1);
    }
    co_return;
  }
  if (tessaro) tessaro->ln = ln;

  std::map<std::string, std::string> texts;
  for (const Tekst& t : ln->texts) texts[t.key] = t.text;
  // A missing key gives an empty string with a warning, so a label is blanked and does not keep
  // the text of the previous language. The lambda refers to variables of the coroutine, which is
  // why it can still be used after the wait.
  auto text = [&](const std::string& key) -> std::string {
    auto it = texts.find(key);
    if (it != texts.end()) return it->second;
    engine::Debug::LogWarning("Brak tekstu \"" + key + "\" w jezyku " + newLang, node());
    return {};
  };
  engine::Font* font = ln->font.get();

  engine::Sprite* tytul = Title(newLang);
  if (!tytul) engine::Debug::LogError("tytulLogo = NULL", node());
  // A missing title is assigned too, so the logo of the previous language does not stay on screen.
  if (guiMenu && guiMenu->imageTytul) guiMenu->imageTytul->sprite = tytul;
  if (guiAbout && guiAbout->imageTytul) guiAbout->imageTytul->sprite = tytul;

  for (const ButtonText& b : ln->buttons) {
    if (!b.text) continue;
    b.text->font = font;
    b.text->text = b.localizedText;
    b.text->fontSize = b.fontSize;
  }

  if (guiOptions) {
    guiOptions->stringMusicOn = text("MusicOn");
    guiOptions->stringMusicOff = text("MusicOff");
    guiOptions->stringVOon = text("VOon");
    guiOptions->stringVOoff = text("VOoff");
    if (guiOptions->textRestartGame) {
      guiOptions->textRestartGame->font = font;
      guiOptions->textRestartGame->text = text("RestartGame");
    }
    if (guiOptions->textRestartPopup) {
      guiOptions->textRestartPopup->font = font;
      guiOptions->textRestartPopup->text = text("RestartPopup");
    }
    if (guiOptions->textAbout) guiOptions->textAbout->text = text("authors");
    if (guiOptions->imageFlag) guiOptions->imageFlag->sprite = ln->flag;
  }

  if (guiShare) {
    SetStringField(guiShare.get(), "textToShare", text("textToShare"));
    SetStringField(guiShare.get(), "subject", text("productNameGoogle"));
    SetStringField(guiShare.get(), "textShared", text("shareSaved"));
    SetStringField(guiShare.get(), "textShareFailed", text("shareFailed"));
  }

  if (guiMyAd) {
    if (auto* video = ComponentField<engine::VideoPlayer>(guiMyAd.get(), "videoPlayer"))
      video->url = text("urlVideoAd");
    // Only PL has its own picture; any other code gets the EN one.
    const char* still = newLang == "PL" ? "Vobo-still-PL" : "Vobo-still-EN";
    if (engine::Node* stillAd = NodeField(guiMyAd.get(), "stillAd"))
      if (auto* image = stillAd->GetComponent<engine::Image>())
        image->sprite = engine::Resources::Load<engine::Sprite>(still);
  }

  if (guiAbout && guiAbout->aboutText)
    guiAbout->aboutText->text = Replace(text("aboutText"), "{AUTHORS}", text("authors"));

  AssetBundleManager* manager = AssetBundleManager::instance();
  const std::optional<std::string> oldLang = Prefs::GetString(Prefs::Lang);
  // The stored code is still the previous language here, as it is written at the very end. On a
  // first run there is nothing to unload, and choosing the same language again keeps its bundle.
  if (oldLang && !oldLang->empty() && *oldLang != newLang) {
    const std::string oldBundle = VoiceBundle(*oldLang);
    engine::Debug::Log("UnloadAssetBundle: " + oldBundle, node());
    // The controller must not keep reading the voice that is going.
    auto old = manager->m_configs.find(oldBundle);
    if (tessaro && old != manager->m_configs.end() && old->second &&
        tessaro->lektorAssetBundle == old->second->bundle.get())
      tessaro->lektorAssetBundle = nullptr;
    manager->UnloadAssetBundle(oldBundle, true);
  }

  const std::string abName = VoiceBundle(newLang);
  engine::Debug::Log("myServer=" + ServerBase(), node());
  engine::Debug::Log("abName=" + abName, node());
  engine::Debug::Log(
      "AssetBundleManager.instance=" + manager->node()->name + " (AssetBundleManager)", node());
  // The callbacks test this reference instead of capturing the bare pointer, because they may be
  // called when the controller no longer exists.
  engine::Ref<LanguageController> self(this);
  std::shared_ptr<AssetConfig> record = manager->LoadAssetBundle(
      ServerBase(), abName,
      [self](engine::AssetBundle* b) {
        if (self) self->LektorOnComplete(b);
      },
      [self] {
        if (self) self->LektorOnFailed();
      },
      false);
  // The screens already show the new language at this point, but the stored code is still the old
  // one.
  if (!record) {
    ShowNoInternet();
    co_return;
  }
  // The condition holds a bare pointer; the shared pointer in the coroutine keeps the record alive
  // for as long as the wait lasts.
  co_await engine::WaitUntil{[r = record.get()] { return r->isLoaded; }};

  // --- the voice bundle is there ---
  tessaro = GameController();
  engine::AssetBundle* lektor = record->bundle.get();
  if (tessaro) {
    tessaro->lektorAssetBundle = lektor;
    tessaro->capitalLetters = text("capital_letters");
    engine::Debug::Log(":::" + tessaro->capitalLetters, node());
    tessaro->smallLetters = text("small_letters");
  }

  if (guiParentalGate) {
    if (auto* txt1 = ComponentField<engine::Text>(guiParentalGate.get(), "txt1")) {
      txt1->font = font;
      txt1->text = text("ParentalGateTxt1");
    }
    if (auto* txt2 = ComponentField<engine::Text>(guiParentalGate.get(), "txt2")) {
      txt2->font = font;
      // JSON has resolved its own escapes by now; this handles a second level, a backslash and an
      // n that are still two characters in the text.
      txt2->text = Unescape(text("ParentalGateTxt2"));
    }
    SetStringField(guiParentalGate.get(), "txtKeys", text("ParentalGateTxtKeys"));
  }

  // Emptied first, so characters of the previous language do not linger.
  unicode.clear();
  for (const std::string& entry : ln->local) {
    std::string x, y;
    if (!LangShopSettings::SplitNationalEntry(entry, x, y)) {
      engine::Debug::LogError("Blad w znakach narodowych", node());
      continue;
    }
    unicode[x] = y;
  }

  if (tessaro) {
    for (const auto& etap : tessaro->etapy) {
      if (!etap || !etap->panelEtap) continue;
      const int nr = etap->etap;
      // Stages count from 1 and groups from 0: with five groups, stages 1 to 5 are valid and stage
      // 5 reads index 4. The lower test is needed for 0, which would pass the upper one and then
      // index with -1.
      if (nr < 1 || static_cast<std::size_t>(nr) > ln->grupyWyrazow.size()) {
        engine::Debug::LogError("Brak grupy wyrazow dla etapu: " + std::to_string(nr), node());
        continue;
      }
      const WordGroup& group = ln->grupyWyrazow[static_cast<std::size_t>(nr - 1)];
      const auto& slots = etap->panelEtap->words;
      // Runs over the slots of the panel, so words beyond the last slot are not used.
      for (std::size_t j = 0; j < slots.size(); ++j) {
        PanelWord* slot = slots[j].get();
        if (!slot) continue;
        // A group shorter than the panel leaves the rest of its slots empty.
        const std::string entry = j < group.words.size() ? group.words[j] : std::string();
        if (entry.empty()) {
          engine::Debug::LogError("pusty wyraz!", slot);
          continue;
        }
        std::string key, word;
        if (!LangShopSettings::SplitWordEntry(entry, key, word)) {
          engine::Debug::LogError("blad w wyrazie!", slot);
          continue;
        }
        // Only the word changes case; the key is passed on as written.
        word = etap->czyDuze ? ToUpper(word) : SmallLetterWord(word, newLang);
        slot->CreateWord(word, key);
        // Checks the text the slot holds after CreateWord, one code point at a time. Sounds are
        // looked up by capital letter, so "a" and "A" share one. A missing sound is only logged
        // and the word stays; without a bundle each letter is reported.
        for (char32_t c : engine::Utf8::Decode(slot->wyraz)) {
          if (c == U' ') continue;
          std::string litera;
          engine::Utf8::Append(litera, c);
          if (lektor && lektor->Contains(ToUpper(litera))) continue;
          engine::Debug::LogError("Nie ma dzwieku do litery: '" + litera + "' w wyrazie: " +
                                      slot->wyraz + " w etapie: " + std::to_string(nr),
                                  slot);
        }
      }
    }
  }

  // Saved last, so a switch that ended early leaves the previous code in the preferences.
  Prefs::SetString(Prefs::Lang, newLang);
  Prefs::Save();
}

bool LanguageController::KeepsNounCapitals(std::string_view lang) { return lang == "DE"; }

std::string LanguageController::SmallLetterWord(std::string_view word, std::string_view lang) {
  if (!KeepsNounCapitals(lang)) return ToLower(word);
  std::u32string s = engine::Utf8::Decode(word);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool wordStart = i == 0 || s[i - 1] == U' ';
    // A capital at the start of a word is kept and all other letters are lowered: "Roter BALL"
    // becomes "Roter Ball". Only a space starts a new word, so "E-MAIL" becomes "E-mail".
    if (!wordStart || Upper(s[i]) != s[i]) s[i] = Lower(s[i]);
  }
  return engine::Utf8::Encode(s);
}

std::string LanguageController::ToUpper(std::string_view text) {
  std::u32string s = engine::Utf8::Decode(text);
  for (char32_t& c : s) c = Upper(c);
  return engine::Utf8::Encode(s);
}

std::string LanguageController::ToLower(std::string_view text) {
  std::u32string s = engine::Utf8::Decode(text);
  for (char32_t& c : s) c = Lower(c);
  return engine::Utf8::Encode(s);
}

std::string LanguageController::Unescape(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is copied like any other character.
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char e = text[i + 1];
    if (e == 'n' || e == 't' || e == 'r' || e == '\\' || e == '"') {
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
      // Skips the escaped character as well, so of two backslashes followed by n the result is one
      // backslash and a plain n, not a line break.
      ++i;
      continue;
    }
    // The four digits sit at i + 2 to i + 5, so i + 5 must still be inside the text. For 0105 the
    // value runs 0, 1, 16, 261, which is ą, and six characters are consumed in all.
    if (e == 'u' && i + 5 < text.size()) {
      int v = 0;
      bool ok = true;
      for (std::size_t k = 0; k < 4; ++k) {
        const int h = hex(text[i + 2 + k]);
        ok = ok && h >= 0;
        v = v * 16 + (h < 0 ? 0 : h);
      }
      if (ok) {
        engine::Utf8::Append(out, static_cast<char32_t>(v));
        i += 5;
        continue;
      }
    }
    // An unknown or incomplete escape keeps its backslash; the character after it is handled by
    // the next round, so \q stays \q.
    out += text[i];
  }
  return out;
}
