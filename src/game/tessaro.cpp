#include "game/tessaro.h"

#include "board/kostka.h"
#include "board/plansza.h"
#include "board/pole.h"
#include "board/gwiazdki.h"
#include "content/lang_shop_settings.h"
#include "game/etap.h"
#include "game/fps_counter.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "screens/ads_controller.h"
#include "screens/gui_score.h"
#include "screens/log_kwb.h"

std::string Tessaro::myServerAndroid;
std::string Tessaro::myServerIOS;

ENGINE_REGISTER(Tessaro, engine::Component) {}

Tessaro* Tessaro::instance() { return nullptr; }
engine::Routine Tessaro::StartGame() { co_return; }
void Tessaro::SetCameraMarkerWysoko() {}
void Tessaro::AndroidEscapeButton() {}
void Tessaro::KillTasks() {}
void Tessaro::PowrotDoMenu() {}
void Tessaro::PowrotDoMenu(Etap*) {}
engine::Routine Tessaro::PowrotDoMenuCor(engine::Ref<Etap>) { co_return; }
engine::Routine Tessaro::GoToBackrgound() { co_return; }
engine::Routine Tessaro::ReturnFromBackrgound() { co_return; }
void Tessaro::TrybDebugowania() {}
void Tessaro::Awake() {}
void Tessaro::Start() {}
void Tessaro::Update() {}
void Tessaro::OnApplicationPause(bool) {}
void Tessaro::OnApplicationQuit() {}
void Tessaro::OnDestroy() {}
