/*
 * Registers the behaviour as a component type, with no fields listed.
 */
#include "platform/ui/state_machine_behaviour.h"

namespace engine {

ENGINE_REGISTER(StateMachineBehaviour, Component) {}

}  // namespace engine
