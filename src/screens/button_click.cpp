/*
 * Logs a button press and plays its click sound when the animator enters the state.
 */
#include "screens/button_click.h"

#include "content/audio_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/ui/animator.h"

ENGINE_REGISTER(ButtonClick, engine::StateMachineBehaviour) {}

void ButtonClick::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&) {
  // The animated node may have no parent; the name is then logged as empty.
  const engine::Node* parent = animator.node()->parent();
  engine::Debug::Log("Button Click " + (parent ? parent->name : std::string()));
  if (AudioManager* audio = AudioManager::instance()) audio->Play("click", 0, false, 1, 1);
}
