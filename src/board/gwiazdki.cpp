#include "board/gwiazdki.h"

ENGINE_REGISTER(Gwiazdki, engine::Component) {
  ENGINE_FIELD(ps);
  ENGINE_METHOD(SetEmission);
  ENGINE_METHOD(EndEmission);
}

void Gwiazdki::Start() {
  ps = GetComponent<engine::ParticleSystem>();
  SetEmission(0);
}

engine::ParticleSystem* Gwiazdki::System() {
  // A burst may come before the first frame of this node (the controller bursts as soon as
  // it starts): the system is then taken here.
  if (!ps) ps = GetComponent<engine::ParticleSystem>();
  return ps.get();
}

void Gwiazdki::SetEmission(float emi) {
  if (engine::ParticleSystem* p = System()) p->emission.rateOverTime = engine::MinMaxCurve(emi);
}

void Gwiazdki::Burst(float rate, float seconds) {
  SetEmission(rate);
  Invoke("EndEmission", seconds);
}

void Gwiazdki::EndEmission() { SetEmission(0); }
