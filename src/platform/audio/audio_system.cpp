/*
 * Connects sources and clips to the backend. A source gets its voice on its first Play and joins
 * sources_; a clip gets one buffer per system when first bound, shared by the sources that play
 * it. Each frame PollInput applies the fields of the sources in the list and then lets the backend
 * advance. The live systems and the observers are process-wide lists, so a forgotten clip leaves
 * every system and an observer hears clips from any engine.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/headless_audio_backend.h"
#include "platform/audio/openal_device_backend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

namespace {

// Never destroyed: clips owned by static registries go away after every engine, at exit.
std::vector<AudioSystem*>& LiveSystems() {
  static auto* systems = new std::vector<AudioSystem*>();
  return *systems;
}

struct Observer {
  std::uint64_t token;
  std::function<void(const ClipStarted&)> call;
};
std::vector<Observer>& Observers() {
  static auto* observers = new std::vector<Observer>();
  return *observers;
}
// One counter serves all systems, so a token identifies its observer whichever engine is running.
std::uint64_t g_nextToken = 1;

}  // namespace

AudioSettings AudioSettings::FromEnvironment() {
  AudioSettings s;
  if (const char* v = std::getenv("TESSARO_AUDIO"); v && std::string_view(v) == "headless")
    s.output = Output::Headless;
  if (const char* v = std::getenv("TESSARO_AUDIO_DEVICE")) s.deviceName = v;
  return s;
}

AudioSystem::AudioSystem(const AudioSettings& settings) {
  // A system is listed even when no backend opens. It then has no sources and no buffers, so
  // DropClip goes through it without touching backend_.
  LiveSystems().push_back(this);
  std::string why;
  if (settings.output == AudioSettings::Output::Device) {
    backend_ = OpenAlDeviceBackend::Open(settings.deviceName, why);
    if (backend_) return;
  }
  // The reason in `why` stays empty when headless output was asked for, so the warning below
  // appears only after a device failed to open.
  std::string headlessError;
  backend_ = HeadlessAudioBackend::Open(settings.headlessRate, headlessError);
  if (!backend_) {
    Debug::LogError("Audio: " + (why.empty() ? "" : why + ", and ") + headlessError +
                    "; the game runs without sound");
  } else if (!why.empty()) {
    Debug::LogWarning("Audio: " + why + "; sounds are mixed headless on game time");
  }
}

// Sources may outlive the system, so each one loses its pointer here and its later calls find no
// system. Voices go before buffers, because OpenAL does not delete a buffer that is still attached
// to a source.
AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) {
    if (backend_) backend_->DestroyVoice(s->voice_);
    s->voice_ = 0;
    s->system_ = nullptr;
    s->boundClip_ = nullptr;
  }
  sources_.clear();
  if (backend_)
    for (const auto& [clip, buffer] : buffers_)
      if (buffer != 0) backend_->DestroyBuffer(buffer);
  buffers_.clear();
  backend_.reset();
  std::erase(LiveSystems(), this);
}

AudioSystem& AudioSystem::Of(Engine& engine) {
  // Asking first means the environment is read only when a system has to be made.
  if (AudioSystem* s = engine.GetSystem<AudioSystem>()) return *s;
  return engine.GetOrAddSystem<AudioSystem>(AudioSettings::FromEnvironment());
}

AudioSystem& AudioSystem::Install(Engine& engine, const AudioSettings& settings) {
  return engine.GetOrAddSystem<AudioSystem>(settings);
}

std::optional<MixLevels> AudioSystem::lastMix() const {
  return backend_ ? backend_->lastMix() : std::nullopt;
}

std::uint64_t AudioSystem::Observe(std::function<void(const ClipStarted&)> observer) {
  const std::uint64_t token = g_nextToken++;
  Observers().push_back({token, std::move(observer)});
  return token;
}

void AudioSystem::StopObserving(std::uint64_t token) {
  std::erase_if(Observers(), [token](const Observer& o) { return o.token == token; });
}

void AudioSystem::ForgetClip(const AudioClip* clip) {
  for (AudioSystem* s : LiveSystems()) s->DropClip(clip);
}

// The clip leaves its voices before its buffer is destroyed. The map entry must go too: it is
// keyed by address, and a new clip allocated at the same address would otherwise be given the old
// sound.
void AudioSystem::DropClip(const AudioClip* clip) {
  for (AudioSource* s : sources_) {
    if (s->boundClip_ != clip) continue;
    backend_->SetBuffer(s->voice_, 0);
    s->boundClip_ = nullptr;
  }
  auto it = buffers_.find(clip);
  if (it == buffers_.end()) return;
  if (it->second != 0) backend_->DestroyBuffer(it->second);
  buffers_.erase(it);
}

// A failed attempt leaves the source unchanged, so its next Play tries again. Success sets system_
// and the list entry together, which Release later undoes together.
std::uint32_t AudioSystem::VoiceFor(AudioSource& source) {
  if (source.voice_ != 0) return source.voice_;
  if (!backend_) return 0;
  source.voice_ = backend_->CreateVoice();
  if (source.voice_ == 0) {
    Debug::LogWarning("Audio: no voice left for the source on '" +
                          (source.node() ? source.node()->name : std::string()) + "'",
                      &source);
    return 0;
  }
  source.system_ = this;
  sources_.push_back(&source);
  return source.voice_;
}

void AudioSystem::Release(AudioSource& source) {
  if (source.voice_ != 0 && backend_) backend_->DestroyVoice(source.voice_);
  std::erase(sources_, &source);
  source.voice_ = 0;
  source.system_ = nullptr;
  source.boundClip_ = nullptr;
}

bool AudioSystem::Bind(AudioSource& source) {
  const AudioClip* clip = source.clip.get();
  if (clip == source.boundClip_) return clip != nullptr;
  // The voice is emptied before the new clip is looked up, so a null or refused clip leaves it
  // without a buffer. Play recognises that case by boundClip_ being null.
  backend_->SetBuffer(source.voice_, 0);
  source.boundClip_ = nullptr;
  if (!clip) return false;
  auto it = buffers_.find(clip);
  if (it == buffers_.end()) {
    std::string error;
    const AudioBackend::BufferId buffer = backend_->CreateBuffer(*clip, error);
    // A refused clip is remembered as 0, so it is reported once, not every frame.
    if (buffer == 0) Debug::LogError("Audio: " + error, &source);
    it = buffers_.emplace(clip, buffer).first;
  }
  if (it->second == 0) return false;
  backend_->SetBuffer(source.voice_, it->second);
  source.boundClip_ = clip;
  return true;
}

void AudioSystem::Apply(AudioSource& source) {
  // A changed clip stops the sound, as a new record on a turntable.
  if (source.clip.get() != source.boundClip_) Bind(source);
  // The gain already includes mute, mixer group and listener, so a change in one of them reaches
  // the voice with the next PollInput.
  backend_->SetGain(source.voice_, source.heardGain());
  // OpenAL takes no zero pitch; a very slow sound is as close as it gets.
  backend_->SetPitch(source.voice_, std::clamp(source.pitch, 0.01f, 10.0f));
  backend_->SetLooping(source.voice_, source.loop);
}

void AudioSystem::Started(const AudioSource& source) {
  if (Observers().empty()) return;
  ClipStarted e;
  e.clipName = source.clip ? source.clip->name : std::string();
  e.group = source.outputAudioMixerGroup ? source.outputAudioMixerGroup->name : std::string();
  e.volume = source.volume;
  e.pitch = source.pitch;
  e.loop = source.loop;
  // Without a current engine the event keeps time 0.
  if (Engine* engine = Engine::TryGet()) e.time = engine->time().time;
  // An observer may stop observing while it is called.
  const std::vector<Observer> observers = Observers();
  // An observer removed during this loop is still called for this clip, and one added during it
  // hears only later clips.
  for (const Observer& o : observers) o.call(e);
}

void AudioSystem::PollInput() {
  if (!backend_) return;
  for (AudioSource* s : sources_) Apply(*s);
  Engine* engine = Engine::TryGet();
  // This is scaled game time, so with a timeScale of 0 the headless backend is asked for no new
  // time and its sounds stand still.
  backend_->Advance(engine ? engine->time().deltaTime : 0.0);
}

}  // namespace engine
