/*
 * Hands two component classes to the engine's type registry.
 */
#include "board/register_board_types.h"

#include "board/kwb_multi_touch.h"
#include "board/touch_mover.h"

void RegisterBoardTypes() {
  engine::RegisterType<KWBmultiTouch>();
  engine::RegisterType<TouchMover>();
}
