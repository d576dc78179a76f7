/*
 * Registers eleven fields of FieldSample by name; scratch and awoken are left out and so are not
 * copied.
 */
#include "field_sample.h"

namespace coretest {

ENGINE_REGISTER(FieldSample, engine::Component) {
  ENGINE_FIELD(flag);
  ENGINE_FIELD(count);
  ENGINE_FIELD(speed);
  ENGINE_FIELD(text);
  ENGINE_FIELD(offset);
  ENGINE_FIELD(turn);
  ENGINE_FIELD(tint);
  ENGINE_FIELD(target);
  ENGINE_FIELD(recorder);
  ENGINE_FIELD(part);
  ENGINE_FIELD(route);
}

}  // namespace coretest
