/*
 * Parses the "A|B" string forms and lets one language take over entries it lacks from its
 * neighbour. Both public split functions rest on SplitAtBars and differ in what they accept; the
 * loader and the language switch share them, so a changed rule takes effect in both.
 * CopyNewEntriesFromNextLang finds its source through NextChild, so the sibling order of the
 * language nodes decides what is copied.
 */
#include "content/lang_shop_settings.h"

#include "platform/core/log.h"
#include "platform/core/node.h"

ENGINE_REGISTER(LangShopSettings, engine::Component) {
  ENGINE_FIELD(flag);
  ENGINE_FIELD(texts);
  ENGINE_FIELD(font);
  ENGINE_FIELD(buttons);
  ENGINE_FIELD(achievementLevelCompleted);
  ENGINE_FIELD(achievementPoints);
  ENGINE_FIELD(leaderboard);
  ENGINE_FIELD(achievementLevelCompletedIOS);
  ENGINE_FIELD(achievementPointsIOS);
  ENGINE_FIELD(leaderboardIOS);
  ENGINE_FIELD(local);
  ENGINE_FIELD(grupyWyrazow);
  ENGINE_METHOD(CopyNewEntriesFromNextLang);
}

namespace {

std::string Describe(const engine::Object* o) {
  if (const auto* c = dynamic_cast<const engine::Component*>(o))
    return c->node() ? c->node()->Path() + " (" + c->Type().name + ")" : c->Type().name;
  return o ? o->name : std::string("null");
}

}  // namespace

namespace {

// The parts are views into s and live no longer than its characters. "A||B" gives "A", "" and "B";
// an empty string gives one empty part, so parts[0] always exists.
std::vector<std::string_view> SplitAtBars(std::string_view s) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto bar = s.find('|');
    parts.push_back(s.substr(0, bar));
    if (bar == std::string_view::npos) return parts;
    s.remove_prefix(bar + 1);
  }
}

}  // namespace

// On false, key and word keep what they held before.
bool LangShopSettings::SplitWordEntry(std::string_view entry, std::string& key, std::string& word) {
  const auto parts = SplitAtBars(entry);
  if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) return false;
  key = parts[0];
  word = parts[1];
  return true;
}

// Empty halves pass here, unlike in a word entry: "|" is accepted and gives two empty strings.
bool LangShopSettings::SplitNationalEntry(std::string_view entry, std::string& x, std::string& y) {
  const auto parts = SplitAtBars(entry);
  if (parts.size() != 2) return false;
  x = parts[0];
  y = parts[1];
  return true;
}

engine::Node* LangShopSettings::NextChild() const {
  engine::Node* self = node();
  engine::Node* parent = self ? self->parent() : nullptr;
  if (!parent) return nullptr;
  const std::size_t next = static_cast<std::size_t>(self->GetSiblingIndex()) + 1;
  return next < parent->childCount() ? parent->GetChild(next) : nullptr;
}

void LangShopSettings::CopyNewEntriesFromNextLang() {
  engine::Node* nextNode = NextChild();
  LangShopSettings* next = nextNode ? nextNode->GetComponent<LangShopSettings>() : nullptr;
  if (!next) {
    // The last language, or a neighbour that is no language: there is nothing to copy from.
    engine::Debug::LogWarning("CopyNewEntriesFromNextLang: no language follows " + Describe(this),
                              this);
    return;
  }
  engine::Debug::Log(Describe(next), this);

  for (const Tekst& theirs : next->texts) {
    bool have = false;
    // Entries appended here take part in the comparison for the neighbour's later ones.
    for (const Tekst& mine : texts) have = have || mine.key == theirs.key;
    if (have) continue;
    engine::Debug::Log("Do texts dodaje element: " + theirs.key, this);
    // AddtoArray hands back a new list that replaces this one; the outer loop is unaffected, as it
    // walks the neighbour's.
    texts = AddtoArray(texts, Tekst(theirs));
  }
  for (const ButtonText& theirs : next->buttons) {
    bool have = false;
    for (const ButtonText& mine : buttons) have = have || mine.text.get() == theirs.text.get();
    if (have) continue;
    engine::Debug::Log("Do buttons dodaje element: " + Describe(theirs.text.get()), this);
    buttons = AddtoArray(buttons, ButtonText(theirs));
  }
}
