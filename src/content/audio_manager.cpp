/*
 * Plays clips through a fixed pool of audio sources on the manager's node, each paired with an
 * entry that records whether it is free (`wolne`) and which routine runs on it. Create builds the
 * pool and the clip table, from Awake or from an earlier LoadClips. Play takes the first free
 * entry and starts a routine that waits out the delay and the clip and then frees the entry;
 * stopping ends that routine, and a fade puts its own in its place. Routines receive an index and
 * read their delay or duration from the entry, so those are written before the routine starts.
 * Fades of mixer parameters run apart from the pool, as tweens in `groupFades_`.
 */
#include "content/audio_manager.h"

#include <algorithm>
#include <string>

#include "game/prefs.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/core/task.h"
#include "platform/core/time.h"
#include "platform/tween/tween.h"

using engine::AudioClip;
using engine::AudioMixerGroup;
using engine::AudioSource;
using engine::Debug;

ENGINE_REGISTER(AudioManager, engine::Component) {
  ENGINE_FIELD(audioSourcesCount);
  ENGINE_FIELD(mixer);
  ENGINE_METHOD(StopAll);
  ENGINE_METHOD(MuteToggle);
  ENGINE_METHOD(MuteSound);
  ENGINE_METHOD(UnmuteSound);
}

AudioManager* AudioManager::instance() {
  static engine::SingletonRef<AudioManager> ref;
  return ref.Get();
}

void AudioManager::Awake() {
  // The controller may have loaded clips before this component woke up; that set it up.
  if (!clips) Create();
}

// Callers check `clips` first: a second run would destroy the sources under the sounds that use
// them and empty the clip table.
void AudioManager::Create() {
  // Filled before the early return below, so setup counts as done even without a mixer.
  clips.emplace();

  // Sources already on the node go away first, so that it ends up with just the
  // `audioSourcesCount` made here.
  for (AudioSource* s : node()->GetComponents<AudioSource>()) engine::DestroyImmediate(s);
  audioSources.clear();
  // A negative count becomes 0 here; cast directly, it would turn into a huge size.
  audioSources.reserve(static_cast<std::size_t>(std::max(0, audioSourcesCount)));
  for (int i = 0; i < audioSourcesCount; ++i) {
    AudioSource* s = node()->AddComponent<AudioSource>();
    s->playOnAwake = false;
    AudioSourceKWB kwb;
    kwb.audioSource = s;
    kwb.wolne = true;
    audioSources.push_back(std::move(kwb));
  }

  // Without a mixer the sounds go straight to the output, at their own volumes.
  if (!mixer) {
    Debug::LogError("mixer jest null", this);
    return;
  }
  // Several groups can match a path; the first one is taken, and null stands for no match.
  auto first = [this](std::string_view path) -> AudioMixerGroup* {
    std::vector<AudioMixerGroup*> found = mixer->FindMatchingGroups(path);
    return found.empty() ? nullptr : found.front();
  };
  vo = first("Master/VO");
  if (!vo) Debug::LogError("Nie odnaleziono grupy VO w miskerze", this);
  music = first("Master/Music");
  if (!music) Debug::LogError("Nie odnaleziono grupy Music w miskerze", this);
  sfx = first("Master/SFX");
  if (!sfx) Debug::LogError("Nie odnaleziono grupy SFX w miskerze", this);
}

void AudioManager::LoadClips(std::string_view pathInResourceFolder) {
  if (!clips) Create();
  engine::LoadDir(*clips, pathInResourceFolder);
}

void AudioManager::UnloadClips(std::string_view pathInResourceFolder) {
  if (!clips) return;
  engine::UnloadDir(*clips, pathInResourceFolder);
}

// Before setup the lookup goes to an empty table, so callers need no check of their own for it.
AudioClip* AudioManager::Clip(std::string_view clipName) const {
  static const engine::ResourceTable<AudioClip> kNone;
  return engine::GetByKey(clips ? *clips : kNone, clipName);
}

// Works by pointer distance, so `kwb` has to be a reference into `audioSources`, not a copy. The
// third entry gives 2.
std::size_t AudioManager::IndexOf(const AudioSourceKWB& kwb) const {
  return static_cast<std::size_t>(&kwb - audioSources.data());
}

AudioSourceKWB* AudioManager::Play(AudioClip* audioClip, float delay, bool loop, float volume,
                                   float pitch, AudioMixerGroup* audioMixerGroup) {
  if (!audioClip) return nullptr;
  AudioSourceKWB* kwb = nullptr;
  for (AudioSourceKWB& candidate : audioSources) {
    // Both tests count: a sound still waiting out its delay is not playing yet, but its entry is
    // already taken.
    if (candidate.wolne && candidate.audioSource && !candidate.audioSource->isPlaying()) {
      kwb = &candidate;
      break;
    }
  }
  if (!kwb) {
    Debug::LogWarning("Brak wolnego audioSource w AudioManagerze na audioClip: " + audioClip->name,
                      this);
    return nullptr;
  }
  kwb->wolne = false;
  kwb->clipName = audioClip->name;
  AudioSource* source = kwb->audioSource.get();
  source->clip = audioClip;
  source->loop = loop;
  source->volume = volume;
  source->pitch = pitch;
  // A sound without a group of its own goes to the SFX group.
  source->outputAudioMixerGroup = audioMixerGroup ? audioMixerGroup : sfx.get();
  kwb->delay = delay;
  kwb->task = engine::Task(PlayCor(IndexOf(*kwb)), true, this);
  return kwb;
}

AudioSourceKWB* AudioManager::Play(std::string_view clipName, float delay, bool loop, float volume,
                                   float pitch, AudioMixerGroup* audioMixerGroup) {
  AudioClip* clip = Clip(clipName);
  if (!clip) return nullptr;
  return Play(clip, delay, loop, volume, pitch, audioMixerGroup);
}

// Holds a reference into `audioSources` across its waits, so the vector must not be resized while
// a sound is pending.
engine::Routine AudioManager::PlayCor(std::size_t index) {
  AudioSourceKWB& kwb = audioSources[index];
  if (kwb.delay > 0) co_await engine::WaitSeconds{kwb.delay};
  AudioSource* source = kwb.audioSource.get();
  if (!source) co_return;
  source->Play();
  // A looping sound keeps its source until it is stopped or faded out.
  if (source->loop) co_return;
  // Example: a 3 second clip with a delay of 0.5 frees its entry 3 + 0.5 + 1 = 4.5 seconds after
  // it starts to play.
  const float length = source->clip ? source->clip->length() : 0.0f;
  // A second of slack after the clip's end (and the delay once more).
  co_await engine::WaitSeconds{length + kwb.delay + 1};
  kwb.wolne = true;
}

// A stopped sound's routine ends with it: left running, a play routine's timer would
// later free the source under whatever sound took it since (the music, say), and a fade
// would go on moving that sound's volume or start it again.
void AudioManager::StopAll() {
  for (AudioSourceKWB& kwb : audioSources) {
    kwb.task.Stop();
    if (!kwb.wolne && kwb.audioSource) kwb.audioSource->Stop();
    kwb.wolne = true;
  }
}

// Expects a live source; both Stop methods check that. The task ends first, so its timer cannot
// free the entry again after another sound has taken it.
void AudioManager::Release(AudioSourceKWB& kwb) {
  kwb.task.Stop();
  kwb.audioSource->Stop();
  kwb.wolne = true;
  kwb.audioSource->clip = nullptr;
}

void AudioManager::Stop(std::string_view clipName) {
  AudioSourceKWB* kwb = GetAudioSourceKWB(clipName);
  if (kwb && kwb->audioSource) Release(*kwb);
}

void AudioManager::Stop(AudioSource* audioSource) {
  AudioSourceKWB* kwb = GetAudioSourceKWB(audioSource);
  if (kwb && kwb->audioSource) Release(*kwb);
}

// Looks at taken entries only, because a source freed by StopAll or by the end of its play routine
// still holds its old clip. If the clip plays more than once, the first entry in pool order is
// returned.
AudioSourceKWB* AudioManager::GetAudioSourceKWB(std::string_view clipName) {
  AudioClip* clip = Clip(clipName);
  if (clip) {
    for (AudioSourceKWB& kwb : audioSources)
      if (!kwb.wolne && kwb.audioSource && kwb.audioSource->clip == clip) return &kwb;
  }
  Debug::LogWarning("Zaden AudioSource nie odtwarza klipu o nazwie: " + std::string(clipName),
                    this);
  return nullptr;
}

AudioSourceKWB* AudioManager::GetAudioSourceKWB(const AudioSource* audioSource) {
  if (audioSource) {
    for (AudioSourceKWB& kwb : audioSources)
      if (kwb.audioSource == audioSource) return &kwb;
  }
  Debug::LogWarning("Zaden AudioSourceKWB nie zawiera podanego audioSource", this);
  return nullptr;
}

void AudioManager::FadeOut(std::string_view clipName, float fadeDuration) {
  AudioSourceKWB* kwb = GetAudioSourceKWB(clipName);
  if (!kwb) return;
  kwb->fadeDuration = fadeDuration;
  kwb->audioSource->loop = false;
  // Ends the play routine, whose timer could otherwise free the entry in the middle of the fade.
  kwb->task.Stop();
  kwb->task = engine::Task(FadeOutCor(IndexOf(*kwb)), true, this);
}

// Moves a source's volume from `from` to `to` over `duration` seconds, one step a frame.
// `alive` turns false when the source goes away on the way.
engine::Routine AudioManager::RampVolume(engine::Ref<AudioSource> source, float from, float to,
                                         float duration, bool* alive) {
  // From 1 to 0 over 2 seconds, the volume at t = 0.5 is 0.75. A duration of 0 skips the loop and
  // with it the division. The last step usually falls short of `to`: with 0.4 second frames and a
  // duration of 1 it is set at t = 0.8, so callers settle the end state themselves.
  float t = 0;
  while (t < duration) {
    source->volume = from + (to - from) * t / duration;
    t += engine::Time::deltaTime();
    co_await engine::NextFrame();
    // The source may have been destroyed during the frame, so it is tested before the next write.
    if (!source) {
      *alive = false;
      co_return;
    }
  }
}

engine::Routine AudioManager::FadeOutCor(std::size_t index) {
  engine::Ref<AudioSource> source = audioSources[index].audioSource;
  if (!source) co_return;
  bool alive = true;
  co_await RampVolume(source, source->volume, 0, audioSources[index].fadeDuration, &alive);
  if (!alive) co_return;
  AudioSourceKWB& kwb = audioSources[index];
  source->Stop();
  kwb.wolne = true;
  source->clip = nullptr;
  source->volume = 1;
  kwb.task = engine::Task();
}

// Borrows Play to find and fill an entry, then swaps the play routine for FadeInCor, which does
// the waiting and starting itself.
void AudioManager::FadeIn(std::string_view clipName, float fadeDuration, bool loop, float volume,
                          float delay) {
  AudioSourceKWB* kwb = Play(clipName, delay, false, 1, 1, nullptr);
  if (!kwb) return;
  kwb->audioSource->loop = loop;
  // The volume to reach travels on the source: FadeInCor reads it from there as its end value.
  kwb->audioSource->volume = volume;
  kwb->fadeDuration = fadeDuration;
  kwb->task.Stop();
  kwb->task = engine::Task(FadeInCor(IndexOf(*kwb)), true, this);
}

engine::Routine AudioManager::FadeInCor(std::size_t index) {
  engine::Ref<AudioSource> source = audioSources[index].audioSource;
  if (!source) co_return;
  const float end = source->volume;
  co_await engine::WaitSeconds{audioSources[index].delay};
  if (!source) co_return;
  source->Play();
  bool alive = true;
  co_await RampVolume(source, 0, end, audioSources[index].fadeDuration, &alive);
  if (!alive) co_return;
  source->volume = end;
  audioSources[index].task = engine::Task();
}

void AudioManager::Fade(std::string_view clipName, float fadeDuration, float targetVolume) {
  AudioSourceKWB* kwb = GetAudioSourceKWB(clipName);
  if (!kwb) return;
  kwb->fadeDuration = fadeDuration;
  kwb->targetVolume = targetVolume;
  kwb->task.Stop();
  kwb->task = engine::Task(FadeCor(IndexOf(*kwb)), true, this);
}

// Starts from whatever volume the source has now, so a fade that interrupts another goes on from
// where that one stopped.
engine::Routine AudioManager::FadeCor(std::size_t index) {
  engine::Ref<AudioSource> source = audioSources[index].audioSource;
  if (!source) co_return;
  const float target = audioSources[index].targetVolume;
  bool alive = true;
  co_await RampVolume(source, source->volume, target, audioSources[index].fadeDuration, &alive);
  if (!alive) co_return;
  source->volume = target;
  audioSources[index].task = engine::Task();
}

void AudioManager::FadeGroup(std::string_view groupName, float fadeDuration, float targetVolume) {
  float present = 0;
  // GetFloat does two jobs: it tells whether the mixer exposes the parameter and gives the value
  // the fade starts from.
  if (!mixer || !mixer->GetFloat(groupName, present)) {
    Debug::LogError("mikser nie ma w exposed paramters: " + std::string(groupName), this);
    return;
  }
  // One fade per parameter: two tweens would write it in turn. The old entry must also be erased,
  // since emplace does not replace an existing key.
  auto running = groupFades_.find(groupName);
  if (running != groupFades_.end()) {
    running->second.Cancel();
    groupFades_.erase(running);
  }
  // Comes after the cancel, so an older fade cannot overwrite the value set at once.
  if (fadeDuration <= 0) {
    mixer->SetFloat(groupName, targetVolume);
    return;
  }
  // The tween outlives this call, so it captures a reference it can test for a destroyed mixer and
  // its own copy of the name, as the view's text may be gone by then.
  engine::Ref<engine::AudioMixer> target = mixer;
  groupFades_.emplace(
      std::string(groupName),
      engine::Tween::Value(this, present, targetVolume, fadeDuration,
                           [target, parameter = std::string(groupName)](float decibels) {
                             if (engine::AudioMixer* m = target.get())
                               m->SetFloat(parameter, decibels);
                           }));
}

void AudioManager::SetMute(bool value) {
  mute = value;
  // Free sources are muted too, so a sound started later on one of them stays silent as well.
  for (AudioSourceKWB& kwb : audioSources)
    if (kwb.audioSource) kwb.audioSource->mute = mute;
  Prefs::SetBool(Prefs::Muted, mute);  // saved with the next save of the game
}

void AudioManager::MuteToggle() { SetMute(!mute); }
void AudioManager::MuteSound() { SetMute(true); }
void AudioManager::UnmuteSound() { SetMute(false); }

bool AudioManager::IfExists(std::string_view clipName) { return Clip(clipName) != nullptr; }
