// The language chooser: its buttons built from the languages' data, the pick and the OK.
#include "content/gui_lang.h"

#include "board/tutorial_controller.h"
#include "content/asset_bundle_manager.h"
#include "content/lang_shop_settings.h"
#include "content/language_controller.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

// Lets the player pick a language and makes the pick last. The list of buttons is filled from the
// languages' data when the scene brings none, and an opening clears the last pick and lights the
// stored language. A press goes through SetLang, which reads the code from the name of the
// button's parent node into selectedLn. SwitchLanguage then asks for that language's voice bundle,
// and its success callback runs Commit, which saves the game and the preferences and loads scene
// 0. switching_ is held from the request until one of the two callbacks answers.
ENGINE_REGISTER(GUI_Lang, GUIplansza) {
  ENGINE_FIELD(tytul);
  ENGINE_FIELD(buttons);
  ENGINE_FIELD(selectedLn);
  ENGINE_FIELD(buttonClose);
  ENGINE_FIELD(buttonOK);
  ENGINE_FIELD(languageTemplate);
  ENGINE_FIELD(languageRow);
  ENGINE_METHOD(SetLang);
  ENGINE_METHOD(WyszarzButtony);
  ENGINE_METHOD(SwitchLanguage);
}

void GUI_Lang::Awake() {
  GUIplansza::Awake();
  if (buttons.empty()) BuildButtons();
}

void GUI_Lang::BuildButtons() {
  LanguageController* lc = LanguageController::instance();
  if (!lc || !languageTemplate) return;
  lc->LoadLanguages();
  // With no row given, the copies go beside the template, under its own parent.
  engine::Node* row = languageRow ? languageRow.get() : languageTemplate->parent();
  for (const auto& ln : lc->langShopSettings) {
    if (!ln) continue;
    std::string code = ln->node()->name;
    if (code.starts_with(LangShopSettings::kNodeNamePrefix))
      code.erase(0, std::string(LangShopSettings::kNodeNamePrefix).size());
    engine::Node* entry = engine::Instantiate(languageTemplate.get(), row);
    // The code is kept as the entry's name; OnEnable and SetLang read it back from there, so
    // renaming an entry breaks both.
    entry->name = code;
    engine::Node* go = entry->Find("Button");
    if (!go) go = entry;
    // The flag is the button's own picture unless the template has a "Flag" for it.
    engine::Node* flag = go->Find("Flag");
    if (auto* image = (flag ? flag : go)->GetComponent<engine::Image>()) image->sprite = ln->flag;
    if (engine::Node* name = go->Find("Name"))
      if (auto* text = name->GetComponent<engine::Text>()) {
        // The bare code stands in as the label until a "languageName" text is found; if there are
        // several, the last one wins.
        text->text = code;
        for (const Tekst& t : ln->texts)
          if (t.key == "languageName") text->text = t.text;
        if (ln->font) text->font = ln->font;
      }
    if (auto* button = go->GetComponent<engine::Button>())
      button->onClick.AddListener([self = engine::Ref<GUI_Lang>(this), node = engine::Ref(go)] {
        if (self && node) self->SetLang(node.get());
      });
    entry->SetActive(true);
    // The list takes the picture on the button's own node, not the one on "Flag", because SetLang
    // finds the pressed button by comparing nodes.
    if (auto* image = go->GetComponent<engine::Image>()) buttons.emplace_back(image);
  }
}

void GUI_Lang::OnEnable() {
  GUIplansza::OnEnable();
  if (TutorialController* tutorials = TutorialController::instance())
    tutorials->TurnOffStartedTutorials();
  // A new opening asks for a new pick.
  selectedLn.clear();
  WyszarzButtony();

  // Before a language is stored there is nothing to go back to, so close, OK and the title are
  // hidden. A pick in SetLang brings back OK and the title, but not close.
  const bool langStored = Prefs::HasKey(Prefs::Lang);
  if (buttonClose) buttonClose->SetActive(langStored);
  if (buttonOK) buttonOK->SetActive(langStored);
  if (tytul) tytul->node()->SetActive(langStored);

  const std::optional<std::string> lang = Prefs::GetString(Prefs::Lang);
  if (!lang || lang->empty()) return;
  LanguageController* lc = LanguageController::instance();
  if (tytul) tytul->sprite = lc ? lc->Title(*lang, true) : nullptr;
  for (auto& b : buttons) {
    // The pictures know no language themselves; the parent entry's name is compared with the
    // stored code, and the first match is lit.
    if (b && b->node()->parent() && b->node()->parent()->name == *lang) {
      b->color = engine::Color::White();
      break;
    }
  }
}

void GUI_Lang::WyszarzButtony() {
  for (auto& b : buttons)
    if (b) b->color = kGrey;
}

void GUI_Lang::SetLang(engine::Node* go) {
  if (!go || !go->parent()) return;
  selectedLn = go->parent()->name;
  engine::Debug::Log("selectedLn = " + selectedLn, node());
  // Greying the whole list first takes the light off the earlier pick.
  WyszarzButtony();
  if (LanguageController* lc = LanguageController::instance()) {
    const std::string wanted = LanguageController::kTitlePrefix + selectedLn;
    for (const auto& t : lc->titles) {
      if (!t || t->name != wanted) continue;
      if (tytul) tytul->sprite = t;
      for (auto& b : buttons) {
        if (b && b->node() == go) {
          b->color = engine::Color::White();
          break;
        }
      }
    }
  }
  if (buttonOK) buttonOK->SetActive(true);
  if (tytul) tytul->node()->SetActive(true);
}

void GUI_Lang::SwitchLanguage() {
  // OK before any language was picked on this opening: nothing to switch to. A second OK
  // while the first one's narrator is coming changes nothing.
  if (selectedLn.empty() || switching_) return;
  engine::Debug::Log("Przelaczam na jezyk: " + selectedLn, node());
  // The voice bundle first: a language is stored only once its narrator is there, so a
  // switch that fails leaves the stored language, and every later start, as they were.
  switching_ = true;
  engine::Ref<GUI_Lang> self(this);
  // The code is copied because selectedLn can change or be cleared by a new opening while the
  // bundle is on its way; what gets stored is the language that was asked for.
  const std::string code = selectedLn;
  AssetBundleManager::instance()->LoadAssetBundle(
      LanguageController::ServerBase(), LanguageController::VoiceBundle(code),
      [self, code](engine::AssetBundle*) {
        if (self) self->Commit(code);
      },
      [self] {
        if (!self) return;
        // Freed on failure too, otherwise a later OK would be ignored by the check at the top.
        self->switching_ = false;
        if (LanguageController* lc = LanguageController::instance()) lc->LektorOnFailed();
      },
      true);
}

void GUI_Lang::Commit(const std::string& code) {
  switching_ = false;
  // The game state is written while the old language is still the stored one.
  if (Tessaro* tessaro = LanguageController::GameController()) tessaro->ZapiszStanGry();
  Prefs::SetString(Prefs::Lang, code);
  // GUI_Loader reads this flag and then leaves out the company board and the bundle downloads.
  Prefs::SetBool(Prefs::ChangingLanguage, true);
  // Written out before the scene load, since the loader decides by these preferences.
  Prefs::Save();
  engine::Engine::Get().LoadScene(0);
}
