// A stage's word panel: which slots show, and how wide the panel is for them.
#include "content/panel_etap.h"

#include "content/panel_word.h"
#include "platform/core/time.h"

ENGINE_REGISTER(PanelEtap, engine::Component) {
  ENGINE_FIELD(words);
  ENGINE_METHOD(SetWidth);
}

void PanelEtap::Awake() {
  rt = GetComponent<engine::RectTransform>();
  if (!rt) return;
  rtL = rt->offsetMin().x;
  rtR = -rt->offsetMax().x;
  anchoredPos = rt->anchoredPosition();
}

void PanelEtap::OnEnable() {
  for (auto& word : words)
    if (word) word->node()->SetActive(word->ulozone);
  // A frame later, once the slots have their sizes.
  Invoke("SetWidth", engine::Time::deltaTime());
}

void PanelEtap::SetWidth() {
  if (!rt) return;
  for (auto& word : words) {
    if (!word || !word->ulozone) continue;
    const float x = word->GetWidth() * 2.5f + 1;
    rt->SetOffsetMin({rtL - x, rt->offsetMin().y});
    rt->SetOffsetMax({-(rtR - x), rt->offsetMax().y});
    rt->SetAnchoredPosition(anchoredPos + engine::Vector2{kShiftX, 0});
  }
}
