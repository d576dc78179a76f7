/*
 * Drives a real manager and headless mixer frame by frame and checks the result three ways: the
 * pool's flags and sources, the clip starts that were recorded, and the loudness of the last mix.
 * Because a frame is 0.02 s of game time, durations become exact frame counts, 50 to the second,
 * and many tests assert the very frame of a change. Play and the fades only start a task, which
 * moves on when frames run, so a test plays, runs frames, then looks. Log texts are compared word
 * for word as part of the behaviour.
 */
#include "content/audio_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "audio_manager_fixture.h"
#include "content/group_name.h"
#include "content/register_content_types.h"
#include "game/prefs.h"
#include "platform/audio/register_audio_types.h"
#include "platform/core/scene_file.h"

using engine::AudioSource;

namespace {

// Frames run until `done` holds, at most `limit`; -1 when it never did.
template <typename F>
int FramesUntil(test::TestWorld& world, F done, int limit = 2000) {
  // The condition is tested after each frame, so one that already holds gives 1, not 0, and the
  // world has moved on by exactly the number returned.
  for (int n = 1; n <= limit; ++n) {
    world.RunFrames(1);
    if (done()) return n;
  }
  return -1;
}

// --- the pool ---

TEST_F(AudioManagerTest, TheEleventhSoundOfAFrameIsRefused) {
  // No frame runs between these calls, so nothing can be freed in between and the ten sources of
  // the fixture's manager are used up.
  for (int i = 0; i < 10; ++i) EXPECT_NE(manager->Play("click"), nullptr) << i;
  EXPECT_EQ(manager->Play("click"), nullptr);
  EXPECT_EQ(world.CountLogs("Brak wolnego audioSource w AudioManagerze na audioClip: click"), 1);
  world.RunFrames(2);
  EXPECT_EQ(played.Count("click"), 10);
}

TEST_F(AudioManagerTest, ASoundHoldsItsSourceForDelayPlusLengthPlusDelayPlusASecond) {
  struct Case {
    const char* name;
    const char* clip;
    float delay;
    int startFrame;  // the frame the sound is heard from
    int freeFrame;   // the frame the source is free again
  };
  // Frame 1 runs the play routine's first step (a task starts in the next frame).
  const Case cases[] = {
      {"1 s, no delay: 1 + 1 s", "kostka_w_pole", 0, 1, 1 + 100},
      {"1 s after 0.5 s: 0.5 + 1 + 0.5 + 1 s", "kostka_w_pole", 0.5f, 1 + 25, 1 + 25 + 125},
      {"0.1 s after 1 s: 1 + 0.1 + 1 + 1 s", "click", 1.0f, 1 + 50, 1 + 50 + 105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSourceKWB* kwb = manager->Play(c.clip, c.delay);
    ASSERT_NE(kwb, nullptr);
    EXPECT_FALSE(kwb->wolne);
    AudioSource* source = kwb->audioSource.get();
    EXPECT_EQ(FramesUntil(world, [&] { return source->isPlaying(); }), c.startFrame);
    // The second count begins where the first one ended, so startFrame is added to get the frame
    // since Play. Each case ends with its source free, which leaves the pool whole for the next.
    EXPECT_EQ(FramesUntil(world, [&] { return kwb->wolne; }) + c.startFrame, c.freeFrame);
    EXPECT_FALSE(source->isPlaying());
  }
}

TEST_F(AudioManagerTest, ALoopingSoundKeepsItsSourceUntilStopped) {
  AudioSourceKWB* kwb = manager->Play("MuzykaBackground", 0, true, 0.4f, 1, manager->music.get());
  ASSERT_NE(kwb, nullptr);
  // Ten seconds are five lengths of the 2 s clip, far beyond the length plus a second that would
  // free a sound played once.
  world.RunFor(10);
  EXPECT_FALSE(kwb->wolne);
  EXPECT_TRUE(kwb->audioSource->isPlaying());
  manager->Stop("MuzykaBackground");
  EXPECT_TRUE(kwb->wolne);
  EXPECT_FALSE(kwb->audioSource->isPlaying());
  EXPECT_FALSE(kwb->audioSource->clip);
}

// The danger is a stopped click's routine living on: its timer would free a source that meanwhile
// belongs to the music. Each way of stopping must therefore end the routine too, not just silence
// the source.
TEST_F(AudioManagerTest, AStoppedSoundsRoutineEndsWithItAndTheMusicThatTakesItsSourceStays) {
  struct Case {
    const char* name;
    std::function<void(AudioSourceKWB*)> stop;
  };
  AudioManager* m = manager;
  const Case cases[] = {
      {"Stop by name", [m](AudioSourceKWB*) { m->Stop("click"); }},
      {"Stop by source", [m](AudioSourceKWB* kwb) { m->Stop(kwb->audioSource.get()); }},
      {"StopAll", [m](AudioSourceKWB*) { m->StopAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The click played late in the previous round has used only 0.5 s of its 1.1 s hold, so the
    // pool is emptied before the next round.
    manager->StopAll();
    AudioSourceKWB* click = manager->Play("click");
    ASSERT_NE(click, nullptr);
    // One frame lets the click's routine take its first step, so the stop meets a routine under
    // way and not one still waiting to start.
    world.RunFrames(1);
    c.stop(click);
    AudioSourceKWB* music =
        manager->Play("MuzykaBackground", 0, true, 0.4f, 1, manager->music.get());
    ASSERT_EQ(music, click);  // the first free source
    // Past the click's length and its second of slack, when its timer would have run out.
    world.RunFor(1.5);
    EXPECT_FALSE(music->wolne);
    EXPECT_EQ(manager->GetAudioSourceKWB("MuzykaBackground"), music);
    // A click asked for now must get another source, since the music's is still taken.
    EXPECT_NE(manager->Play("click"), music);
    // The fade must also reach its target: a leftover routine of the click could end it early or
    // reset the source. It takes 0.2 s and is given 0.5 s.
    manager->Fade("MuzykaBackground", 0.2f, 0.1f);
    world.RunFor(0.5);
    EXPECT_FLOAT_EQ(music->audioSource->volume, 0.1f);
    manager->Stop("MuzykaBackground");
    EXPECT_FALSE(music->audioSource->isPlaying());
    EXPECT_TRUE(music->wolne);
  }
}

TEST_F(AudioManagerTest, AFadeInStoppedBeforeItsDelayNeverStarts) {
  // The last argument is a delay of 0.5 s, 25 frames. The stop comes after two, and the two
  // seconds that follow would show a start that had merely been postponed.
  manager->FadeIn("MuzykaBackground", 1, true, 0.4f, 0.5f);
  world.RunFrames(2);
  manager->StopAll();
  world.RunFor(2);
  EXPECT_EQ(played.Count("MuzykaBackground"), 0);
  EXPECT_EQ(FreeCount(), 10);
}

TEST_F(AudioManagerTest, AFreeSourceThatStillPlaysIsNotTaken) {
  // `wolne` is the callers' to read and write; a source marked free while it still plays
  // is left to its sound.
  AudioSourceKWB* music = manager->Play("MuzykaBackground", 0, true);
  ASSERT_NE(music, nullptr);
  world.RunFrames(2);
  // Sets up the contradiction by hand: the flag says free while the source is playing. Play has to
  // look at both before it takes a source.
  music->wolne = true;
  AudioSourceKWB* next = manager->Play("click");
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, music);
  EXPECT_EQ(next->audioSource->clip->name, "click");
  EXPECT_EQ(music->audioSource->clip->name, "MuzykaBackground");
  EXPECT_TRUE(music->audioSource->isPlaying());
}

TEST_F(AudioManagerTest, PlayGivesTheSourceItsSettingsAndTheEffectsGroupByDefault) {
  // Moves the clock off zero, so that the start time checked below, 6 x 0.02 = 0.12 s, is told
  // apart from a time left at its default.
  world.RunFrames(5);
  // The pitches 1, 1.125 and 1.25 mark the three otherwise equal sounds, so the recorded starts
  // can be matched to the calls in order.
  for (int field = 0; field < 3; ++field)
    manager->Play("sukces2", 0, false, 1, 1 + 0.125f * field);  // a chime per field
  engine::AudioClip* kot = engine::Resources::Load<engine::AudioClip>("lektor/kot");
  manager->Play(kot, 0, false, 0.8f, 1, manager->vo.get());
  world.RunFrames(1);
  // Asserted, not just expected, because the lines below index up to the fourth record.
  ASSERT_EQ(played.all().size(), 4u);
  for (int field = 0; field < 3; ++field) {
    SCOPED_TRACE(field);
    const engine::ClipStarted& e = played.all()[static_cast<std::size_t>(field)];
    EXPECT_EQ(e.clipName, "sukces2");
    EXPECT_EQ(e.group, "SFX");
    EXPECT_FLOAT_EQ(e.pitch, 1 + 0.125f * field);
    EXPECT_FALSE(e.loop);
    EXPECT_NEAR(e.time, 0.12, 1e-9);  // frame 6
  }
  EXPECT_EQ(played.all()[3].clipName, "kot");
  EXPECT_EQ(played.all()[3].group, "VO");
  EXPECT_FLOAT_EQ(played.all()[3].volume, 0.8f);
}

TEST_F(AudioManagerTest, StopAllStopsAndFreesEverySource) {
  // Three states are stopped at once: a sound played once, a looping one, and one whose 0.5 s
  // delay has 23 frames left when StopAll comes.
  manager->Play("kostka_w_pole");
  manager->Play("MuzykaBackground", 0, true);
  manager->Play("sukces2", 0.5f);
  world.RunFrames(2);
  manager->StopAll();
  EXPECT_EQ(FreeCount(), 10);
  for (const AudioSourceKWB& kwb : manager->audioSources)
    EXPECT_FALSE(kwb.audioSource->isPlaying());
}

TEST_F(AudioManagerTest, StopAndLookUpWarnAboutWhatIsNotThere) {
  struct Case {
    const char* name;
    std::function<void()> call;
    std::vector<std::string> warnings;
  };
  // Sits on a node of its own, so it is a valid source that the manager's pool does not contain.
  AudioSource* stranger = engine::Node::Create("stranger")->AddComponent<AudioSource>();
  // A name that is not loaded warns twice, first from the clip table and then from the search of
  // the sources, while a loaded but silent clip warns once. The order in each list matters, as the
  // messages are compared as a whole.
  const Case cases[] = {
      {"a clip that is not loaded",
       [&] { manager->Stop("nie_ma"); },
       {"nie_ma - obiekt nie zostal znaleziony w zapodanym slowniku",
        "Zaden AudioSource nie odtwarza klipu o nazwie: nie_ma"}},
      {"a loaded clip nothing plays",
       [&] { manager->FadeOut("click", 1); },
       {"Zaden AudioSource nie odtwarza klipu o nazwie: click"}},
      {"a source outside the pool",
       [&] { manager->Stop(stranger); },
       {"Zaden AudioSourceKWB nie zawiera podanego audioSource"}},
      {"IfExists of a missing name",
       [&] { EXPECT_FALSE(manager->IfExists("klik")); },
       {"klik - obiekt nie zostal znaleziony w zapodanym slowniku"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.ClearLogs();
    c.call();
    EXPECT_EQ(world.Messages(), c.warnings);
    for (const auto& log : world.logs()) EXPECT_EQ(log.type, engine::LogType::Warning);
  }
  EXPECT_TRUE(manager->IfExists("click"));
}

TEST_F(AudioManagerTest, GetAudioSourceKWBFindsTheTakenSourceOfAClipOrOfASource) {
  AudioSourceKWB* kwb = manager->Play("kostka_w_pole");
  ASSERT_NE(kwb, nullptr);
  EXPECT_EQ(manager->GetAudioSourceKWB("kostka_w_pole"), kwb);
  EXPECT_EQ(manager->GetAudioSourceKWB(kwb->audioSource.get()), kwb);
  EXPECT_EQ(kwb->clipName, "kostka_w_pole");
  // Stopping must also end the lookup by name: a freed source no longer answers for the clip it
  // last played.
  manager->Stop(kwb->audioSource.get());
  EXPECT_TRUE(kwb->wolne);
  EXPECT_EQ(manager->GetAudioSourceKWB("kostka_w_pole"), nullptr);
}

// --- fades ---

TEST_F(AudioManagerTest, FadingTheLoopingMusicDownAndBackNeverStopsIt) {
  AudioSourceKWB* kwb = manager->Play("MuzykaBackground", 0, true, 0.4f, 1, manager->music.get());
  ASSERT_NE(kwb, nullptr);
  AudioSource* music = kwb->audioSource.get();
  world.RunFrames(3);
  // Measured at volume 0.4, this is the reference for the loudness ratios below. The tone is
  // equally loud in each frame, so one frame is enough.
  const float loud = Rms();
  ASSERT_GT(loud, 0.0f);

  struct Step {
    float target;
    float halfway;
  };
  // Down from 0.4 to 0.1 and back up pass the same middle, (0.4 + 0.1) / 2 = 0.25. The second fade
  // starts from the volume the first one left.
  for (const Step& s : {Step{0.1f, 0.25f}, Step{0.4f, 0.25f}}) {
    SCOPED_TRACE(s.target);
    manager->Fade("MuzykaBackground", 1, s.target);
    world.RunFrames(26);  // the first step, then half of the second
    EXPECT_NEAR(music->volume, s.halfway, 0.01);
    world.RunFrames(26);
    EXPECT_FLOAT_EQ(music->volume, s.target);
    EXPECT_FALSE(kwb->task.Running());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(kwb->wolne);
    EXPECT_EQ(manager->GetAudioSourceKWB("MuzykaBackground"), kwb);
    world.RunFrames(2);
    // The expected ratios are 0.1 / 0.4 = 0.25 after the first fade and 1 after the second. The
    // two frames before it let a mix made wholly at the final volume come through.
    EXPECT_NEAR(Rms() / loud, s.target / 0.4f, 0.02);  // heard, not just written down
  }
  // About 111 frames, 2.2 s, have run, so the 2 s clip has wrapped round once. Neither that nor
  // the fades may count as a new start.
  EXPECT_EQ(played.Count("MuzykaBackground"), 1);
}

// Unlike a fade to a volume, a fade out gives the source back. The 1 s sound is about 0.6 s in
// when the fade ends, so it is the fade that stops it, not the end of the clip.
TEST_F(AudioManagerTest, FadeOutEndsStoppedFreedAndBackAtFullVolume) {
  struct Case {
    const char* name;
    const char* clip;
    bool loop;
  };
  const Case cases[] = {
      {"looping music", "MuzykaBackground", true},
      {"a sound under way", "kostka_w_pole", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSourceKWB* kwb = manager->Play(c.clip, 0, c.loop, 0.6f);
    ASSERT_NE(kwb, nullptr);
    world.RunFrames(10);
    manager->FadeOut(c.clip, 0.4f);
    // Looping is switched off by the call itself, before a frame has run.
    EXPECT_FALSE(kwb->audioSource->loop);
    EXPECT_FLOAT_EQ(kwb->fadeDuration, 0.4f);
    // One frame for the first step and ten for 0.2 s of the 0.4 s fade bring 0.6 down to 0.3. The
    // ten left end it in exactly the frame where the source becomes free.
    world.RunFrames(11);  // the first step, then half of the fade
    EXPECT_NEAR(kwb->audioSource->volume, 0.3, 0.01);
    EXPECT_TRUE(kwb->audioSource->isPlaying());
    const int frames = FramesUntil(world, [&] { return kwb->wolne; });
    EXPECT_EQ(frames, 10);
    EXPECT_FALSE(kwb->audioSource->isPlaying());
    EXPECT_FALSE(kwb->audioSource->clip);
    // The volume returns to 1 and is not left at the zero the fade reached.
    EXPECT_FLOAT_EQ(kwb->audioSource->volume, 1);
    EXPECT_FALSE(kwb->task.Running());
  }
}

TEST_F(AudioManagerTest, ASoundFadedToAVolumeIsNoLongerFreedWhenItEnds) {
  AudioSourceKWB* kwb = manager->Play("sukces2");
  ASSERT_NE(kwb, nullptr);
  world.RunFrames(5);
  manager->Fade("sukces2", 0.2f, 0.5f);
  // Without the fade the source would be free 0.5 + 1 s after the start, so five seconds show that
  // nothing frees it any more. The caller has to stop it.
  world.RunFor(5);
  EXPECT_FALSE(kwb->audioSource->isPlaying());
  EXPECT_FALSE(kwb->wolne);  // its play routine was cancelled by the fade
  EXPECT_FLOAT_EQ(kwb->audioSource->volume, 0.5f);
}

// A looping start without delay and a single play after 0.5 s share the same curve: silent in the
// frame it starts, 0.2 after 25 more frames, and 0.4 once the second is over.
TEST_F(AudioManagerTest, FadeInRisesFromSilenceToTheVolumeAndKeepsTheSource) {
  struct Case {
    const char* name;
    float delay;
    bool loop;
    int startFrame;  // the first step waits the delay, a frame at least
  };
  const Case cases[] = {{"at once, looping", 0, true, 2}, {"after 0.5 s", 0.5f, false, 1 + 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fade in leaves its source taken, so the first case's music would still be there when the
    // second looks its source up by name.
    manager->StopAll();
    manager->FadeIn("MuzykaBackground", 1, c.loop, 0.4f, c.delay);
    AudioSourceKWB* kwb = manager->GetAudioSourceKWB("MuzykaBackground");
    ASSERT_NE(kwb, nullptr);
    AudioSource* music = kwb->audioSource.get();
    EXPECT_EQ(music->loop, c.loop);
    EXPECT_EQ(FramesUntil(world, [&] { return music->isPlaying(); }), c.startFrame);
    EXPECT_FLOAT_EQ(music->volume, 0);
    world.RunFrames(25);
    EXPECT_NEAR(music->volume, 0.2, 0.01);
    world.RunFrames(26);
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    EXPECT_FALSE(kwb->task.Running());
    EXPECT_FALSE(kwb->wolne);
  }
}

// --- groups ---

TEST_F(AudioManagerTest, FadeGroupSilencesTheVoiceWithoutTouchingSourceVolumes) {
  engine::AudioClip* kot = engine::Resources::Load<engine::AudioClip>("lektor/kot");
  AudioSourceKWB* voice = manager->Play(kot, 0, true, 1, 1, manager->vo.get());
  ASSERT_NE(voice, nullptr);
  world.RunFrames(3);
  ASSERT_GT(Peak(), 0.1f);

  // The fade is even in decibels: 80 dB over 50 frames is 1.6 dB a frame, so -40 is due after 25.
  // A tolerance of 1 dB is less than one frame's step. It needs no extra frame for a first step,
  // unlike the fades of a source.
  manager->FadeGroup(ToString(GroupName::VO), 1, -80);
  world.RunFrames(25);
  float db = 0;
  ASSERT_TRUE(manager->mixer->GetFloat("VO", db));
  EXPECT_NEAR(db, -40, 1);
  world.RunFrames(25);
  ASSERT_TRUE(manager->mixer->GetFloat("VO", db));
  EXPECT_EQ(db, -80);
  world.RunFrames(2);  // the mixer eases the last step of the gain out over a frame
  EXPECT_EQ(Peak(), 0);
  EXPECT_TRUE(voice->audioSource->isPlaying());  // silenced, still running
  EXPECT_FLOAT_EQ(voice->audioSource->volume, 1);

  // The neighbouring group must keep its level, so a new effect is audible while the voice is
  // silent.
  ASSERT_TRUE(manager->mixer->GetFloat("SFX", db));
  EXPECT_EQ(db, 0);
  manager->Play("kostka_w_pole");
  world.RunFrames(3);
  EXPECT_GT(Peak(), 0.1f);  // the effects are still heard
}

// A duration of zero must neither divide by zero nor wait. Two fades begun together also show that
// one group's fade does not replace another's.
TEST_F(AudioManagerTest, FadeGroupOverNoTimeSetsTheGroupAtTheNextUpdate) {
  manager->FadeGroup("Music", 0, -80);
  manager->FadeGroup("SFX", 0, -80);
  world.RunFrames(1);
  for (const char* group : {"Music", "SFX"}) {
    SCOPED_TRACE(group);
    float db = 0;
    ASSERT_TRUE(manager->mixer->GetFloat(group, db));
    EXPECT_EQ(db, -80);
  }
}

TEST_F(AudioManagerTest, FadeGroupOfAGroupTheMixerDoesNotExposeIsAnError) {
  manager->FadeGroup("Voice", 1, -80);
  // Sixty frames outlast the one-second fade, so comparing the whole list proves that the error is
  // reported once and not in each frame.
  world.RunFrames(60);
  EXPECT_EQ(world.Messages(), std::vector<std::string>{"mikser nie ma w exposed paramters: Voice"});
  EXPECT_EQ(world.logs()[0].type, engine::LogType::Error);
}

// --- muting ---

TEST_F(AudioManagerTest, MutingSetsEverySourceAndThePreference) {
  struct Step {
    const char* name;
    std::function<void()> op;
    bool mute;
  };
  AudioManager* m = manager;
  // The steps build on each other, each starting from the state the last one left. Muting when
  // already muted must stay muted, which tells setting the state from flipping it.
  const Step steps[] = {
      {"mute", [m] { m->MuteSound(); }, true},
      {"toggle back", [m] { m->MuteToggle(); }, false},
      {"toggle again", [m] { m->MuteToggle(); }, true},
      {"mute twice", [m] { m->MuteSound(); }, true},
      {"unmute", [m] { m->UnmuteSound(); }, false},
  };
  // Looping music gives the mix something to hear at each step, so a zero peak can only come from
  // the mute.
  manager->Play("MuzykaBackground", 0, true);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.op();
    EXPECT_EQ(manager->mute, s.mute);
    for (const AudioSourceKWB& kwb : manager->audioSources)
      EXPECT_EQ(kwb.audioSource->mute, s.mute);
    EXPECT_EQ(Prefs::GetBool(Prefs::Muted), s.mute);
    world.RunFrames(2);
    // Checks both directions at once: silence when muted and sound when not.
    EXPECT_EQ(Peak() == 0, s.mute);
  }
}

// --- the clip table ---

TEST_F(AudioManagerTest, LoadingTheSameFolderTwiceAddsNothingAndSaysSoOnce) {
  // The fixture has already loaded the root folder, so this is the second load. The count of 5 is
  // of clips found, not added, and five duplicates share one warning.
  const std::size_t before = manager->clips->size();
  manager->LoadClips("");
  EXPECT_EQ(manager->clips->size(), before);
  EXPECT_EQ(world.Messages(),
            (std::vector<std::string>{
                "LoadDir count: 5, path: ",
                "Nastapila proba zaladowania obiektu ktory juz jest w zaladowany"}));
}

TEST_F(AudioManagerTest, ABrokenClipIsNamedAndTheRestStillLoad) {
  Write("extra/good.wav", 0.2);
  // The temporary stream is closed at the end of the statement, so the file is complete on disk
  // before LoadClips reads it.
  std::ofstream(root / "extra/bad.wav") << "RIFF, but nothing of a WAV after it";
  manager->LoadClips("extra");
  EXPECT_EQ(world.CountLogs((root / "extra/bad.wav").string()), 1);
  EXPECT_TRUE(manager->IfExists("good"));
  EXPECT_NE(manager->Play("good"), nullptr);
  // The broken file is left out of the count: two files in the folder, one clip.
  EXPECT_TRUE(world.HasLog("LoadDir count: 1, path: extra"));
}

TEST_F(AudioManagerTest, UnloadingClipsTakesThemOutOfTheTable) {
  // The table is keyed by the bare clip name, so the clip from lektor/kot.wav is found as "kot".
  EXPECT_TRUE(manager->IfExists("kot"));  // folders below the root load too
  manager->UnloadClips("lektor");
  EXPECT_FALSE(manager->IfExists("kot"));
  EXPECT_TRUE(manager->IfExists("click"));
  manager->UnloadClips("");
  EXPECT_TRUE(manager->clips->empty());
}

// --- creation ---

TEST_F(AudioManagerTest, CreationReplacesTheSourcesOnTheNodeWithAPoolThatDoesNotPlayOnStart) {
  engine::Node* n = engine::Node::Create("other");
  n->SetActive(false);
  // A Ref turns false once its component is destroyed, so the test can ask about the old source
  // without touching freed memory.
  engine::Ref<AudioSource> old = n->AddComponent<AudioSource>();
  auto* m = n->AddComponent<AudioManager>();
  m->audioSourcesCount = 4;
  n->SetActive(true);
  EXPECT_FALSE(old);
  ASSERT_EQ(m->audioSources.size(), 4u);
  EXPECT_EQ(n->GetComponents<AudioSource>().size(), 4u);
  for (const AudioSourceKWB& kwb : m->audioSources) {
    EXPECT_TRUE(kwb.wolne);
    EXPECT_FALSE(kwb.audioSource->playOnAwake);
  }
  EXPECT_TRUE(world.HasLog("mixer jest null"));
}

TEST_F(AudioManagerTest, AGroupMissingFromTheMixerIsAnErrorAndLeftUnset) {
  struct Case {
    const char* missing;
    const char* error;
  };
  const Case cases[] = {
      {"VO", "Nie odnaleziono grupy VO w miskerze"},
      {"Music", "Nie odnaleziono grupy Music w miskerze"},
      {"SFX", "Nie odnaleziono grupy SFX w miskerze"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    // Builds a mixer with two of the three groups under the master. For "VO" the children are
    // Music and SFX.
    nlohmann::json doc = {{"master", {{"name", "Master"}, {"children", nlohmann::json::array()}}}};
    for (const char* g : {"VO", "Music", "SFX"})
      if (std::string(g) != c.missing) doc["master"]["children"].push_back({{"name", g}});
    // Each case gets its own file name because Resources hands back the same object for a path it
    // has already loaded.
    const std::string name = std::string("without_") + c.missing;
    std::ofstream(root / "audio" / (name + ".mixer")) << doc.dump();
    world.ClearLogs();
    AudioManager* m = MakeManager(("audio/" + name).c_str());
    EXPECT_EQ(world.Messages(), std::vector<std::string>{c.error});
    // Exactly the missing group stays null; the two others must still be found.
    EXPECT_EQ(m->vo == nullptr, std::string(c.missing) == "VO");
    EXPECT_EQ(m->music == nullptr, std::string(c.missing) == "Music");
    EXPECT_EQ(m->sfx == nullptr, std::string(c.missing) == "SFX");
  }
}

TEST_F(AudioManagerTest, ASceneFileSetsTheManagerUpAndInstanceFindsIt) {
  // The types must be registered before the load, since the scene file names its components by
  // type.
  engine::RegisterAudioTypes();
  RegisterContentTypes();
  const std::filesystem::path file = world.dataDir() / "game.json";
  std::ofstream(file) << R"({ "name": "game", "nodes": [ { "name": "Audio", "components": [
      { "type": "AudioManager", "fields": { "audioSourcesCount": 3, "mixer": "audio/main" } } ] } ] })";
  std::string error;
  ASSERT_TRUE(world.LoadSceneFile(file.string(), &error)) << error;
  AudioManager* m = AudioManager::instance();
  ASSERT_NE(m, nullptr);
  // Three sources tell this manager from the fixture's, which has ten.
  EXPECT_EQ(m->audioSources.size(), 3u);
  EXPECT_EQ(m->mixer.get(), engine::Resources::Load<engine::AudioMixer>("audio/main"));
  ASSERT_TRUE(m->vo && m->music && m->sfx);
  EXPECT_EQ(m->sfx->path(), "Master/SFX");
  m->LoadClips("");
  EXPECT_NE(m->Play("click"), nullptr);
}

}  // namespace
