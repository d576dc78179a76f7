/*
 * Turns the loaded data into the game's pictures, letter art, voices, sounds, videos and bundles.
 * Run loads and checks the data, then describes the work as jobs: an id, a fingerprint of the
 * inputs, the output paths and a function that makes them. JobRunner gets these in three phases,
 * make, video and pack, because the videos read stills and jingles from the first phase and the
 * bundles read finished folders. The jobs hold references to Run's local variables, so they may
 * run only while Run does. The paths collected along the way tell Sweep which files to keep.
 */
#include "content_generator.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "content_checker.h"
#include "content_data.h"
#include "content_hash.h"
#include "icon_set.h"
#include "interface_painter.h"
#include "job_runner.h"
#include "letter_art_maker.h"
#include "process_runner.h"
#include "sound_maker.h"
#include "svg_renderer.h"
#include "title_painter.h"
#include "utf8.h"
#include "voice_maker.h"

namespace contentgen {

namespace fs = std::filesystem;
using Job = JobRunner::Job;

namespace {

constexpr int kFlagWidth = 256, kFlagHeight = 192;
// The studio that makes the game, on the loader's company board.
constexpr const char* kStudioName = "KOSTKI";
constexpr const char* kStudioLine = "studio";
// Gives 6.0 * 25 = 150 frames, and enters the video's fingerprint as 6000 milliseconds.
constexpr double kVideoSeconds = 6.0;

// Works byte by byte, which is enough for language codes: "PL" becomes "pl". Taking unsigned char
// matters, because std::tolower is undefined for a negative char.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The first line a tool prints about its version: a new tool may draw or say things
// differently, so it is part of every fingerprint.
std::string ToolVersion(const std::vector<std::string>& argv) {
  const auto r = ProcessRunner::Run(argv);
  // Without a line break find gives npos, and substr then keeps the whole output.
  return r.output.substr(0, r.output.find('\n'));
}

// The emoji set is large; it is read once, and only when a step needs it.
class LazyIcons {
 public:
  explicit LazyIcons(fs::path file) : file_(std::move(file)) {}
  // Jobs on several threads may call this at once: call_once lets one of them load while the
  // others wait. After a failed load icons_ stays null and later callers get the stored error
  // without a second try. Both fields are written only inside call_once, so reading them
  // afterwards needs no lock. The returned pointer still belongs to this object.
  const IconSet* Get(std::string& error) {
    std::call_once(once_, [this] { icons_ = IconSet::Load(file_, error_); });
    if (!icons_) error = error_;
    return icons_.get();
  }

 private:
  fs::path file_;
  // Can be neither copied nor moved, and so neither can the class: jobs have to capture it by
  // reference.
  std::once_flag once_;
  std::unique_ptr<IconSet> icons_;
  std::string error_;
};

bool CopyFile(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  // The error_code overload reports a failure without throwing, so it reaches the job's error
  // text. copy_file does not create the target's folder.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) error = "cannot copy " + from.string() + ": " + ec.message();
  return !ec;
}

// Removes every file under `dir` that is not expected, then the folders left empty.
int Sweep(const fs::path& dir, const std::set<fs::path>& expected) {
  // Collects first and deletes afterwards, because whether a directory iterator notices changes
  // made during the walk is unspecified. A missing folder counts as nothing to do. The result
  // counts the stale files, not the folders.
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return 0;
  std::vector<fs::path> stale, dirs;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_directory()) {
      // The set compares paths as they are spelled, so both sides have to be in normal form; Run
      // normalizes the paths before it inserts them.
      dirs.push_back(it->path());
    } else if (!expected.count(it->path().lexically_normal())) {
      stale.push_back(it->path());
    }
  }
  for (const auto& f : stale) fs::remove(f, ec);
  // Sorting through reverse iterators puts the greatest path first, so "a/b" comes before "a". A
  // folder that held nothing but empty folders is then empty itself when its turn comes.
  std::sort(dirs.rbegin(), dirs.rend());
  for (const auto& d : dirs)
    if (fs::is_empty(d, ec)) fs::remove(d, ec);
  return static_cast<int>(stale.size());
}

}  // namespace

// Returns 0 on success and 1 otherwise. Errors in the data, a tool that is not installed and a
// clash with a committed resource all end it before the first job has started.
int ContentGenerator::Run(const Options& o, std::ostream& log) {
  const auto started = std::chrono::steady_clock::now();
  ProblemList problems;
  const ContentData data = ContentData::Load(o.root, problems);
  ContentChecker::CheckData(data, problems);
  problems.Print(log);
  // The code below uses the styles and voices it looks up without testing for null, and title
  // texts through at(), which throws. Data with errors must therefore not get past this point.
  if (problems.HasErrors()) {
    log << "content: the data has " << problems.errorCount() << " errors; nothing was made\n";
    return 1;
  }
  for (const char* tool : {"rsvg-convert", "espeak-ng", "sox", "ffmpeg"}) {
    // Checked even when every file is up to date, because each tool's version is needed for the
    // fingerprints.
    if (!ProcessRunner::Exists(tool)) {
      log << "content: " << tool << " is not installed (run scripts/setup)\n";
      return 1;
    }
  }

  const fs::path out = o.out.lexically_normal();
  // Scratch files go to work, which is never swept. The other three are swept, server only after
  // packing.
  const fs::path bundles = out / "bundles", resources = out / "resources", server = out / "server",
                 work = out / "work";
  // Most keys below start as a copy of this one, so a change to the label, to the file o.self or
  // to a tool's version gives all those jobs a new fingerprint. Copies of committed files and
  // bundles start from an empty hash instead.
  ContentHash base;
  base.Add("tessaro-content 1").AddFile(o.self);
  base.Add(ToolVersion({"rsvg-convert", "--version"}))
      .Add(ToolVersion({"espeak-ng", "--version"}))
      .Add(ToolVersion({"sox", "--version"}))
      .Add(ToolVersion({"ffmpeg", "-version"}));

  LazyIcons icons(data.iconSet);
  // Hashed once here and added as text to each key that needs it, so the large file is not read
  // again for every picture.
  const std::string iconSetHash = ContentHash::OfFile(data.iconSet);
  std::set<fs::path> expected;
  std::vector<Job> make, video, pack;
  // Registers the outputs as expected when the job is listed, not when it succeeds, so a failed
  // job's older files survive the sweep. The fingerprint is taken at this call: whatever the
  // result depends on must be in the key before it.
  auto add = [&](std::vector<Job>& phase, std::string id, const ContentHash& key,
                 std::vector<fs::path> outputs, std::function<bool(std::string&)> run) {
    for (auto& p : outputs) {
      p = p.lexically_normal();
      expected.insert(p);
    }
    phase.push_back({std::move(id), key.Hex(), std::move(outputs), std::move(run)});
  };
  // Hashing the id gives a folder name without slashes, even for "voice lektor-pl/...", and a
  // separate folder for each id. Jobs running side by side can then all write a "picture.svg"
  // without meeting.
  auto scratch = [&](const std::string& id) { return work / ContentHash().Add(id).Hex(); };

  // Word pictures.
  for (const auto& pic : data.pictures) {
    const fs::path png = bundles / "obrazki" / (ContentChecker::PictureName(pic.key) + ".png");
    ContentHash key = base;
    key.Add("picture").Add(pic.icon).Add(iconSetHash).Add(data.pictureSize);
    const std::string id = "picture " + pic.key;
    // The loop's own variables are copied, since they are gone when the job runs. The icons, data
    // and scratch are locals of Run and are reached by reference.
    add(make, id, key, {png}, [&, pic, png, id](std::string& error) {
      const IconSet* set = icons.Get(error);
      if (!set) return false;
      const std::string svg = set->Svg(pic.icon, data.pictureSize, error);
      // An empty SVG counts as a failure and skips the rendering.
      return !svg.empty() && SvgRenderer::Render(svg, scratch(id) / "picture.svg", png,
                                                 data.pictureSize, data.pictureSize, error);
    });
  }

  // Letter art, one style per stage.
  const std::u32string caps = ContentChecker::AllCapitals(data),
                       smalls = ContentChecker::AllSmalls(data);
  for (const auto& stage : data.stages) {
    const ContentData::LetterStyle* style = data.FindStyle(stage.letterStyle);
    LetterArtMaker::Request r;
    // Points into data.styles. Copying the request into the job does not copy the style, so data
    // has to outlive the job.
    r.style = style;
    r.fontFile = data.fontDir / style->font;
    r.textureSize = data.textureSize;
    r.spriteCell = data.spriteCell;
    r.stageNumber = stage.etap;
    // czyDuze chooses which letters the faces show, capitals or small ones. The tiles below get
    // both kinds for every stage.
    for (char32_t c : stage.czyDuze ? caps : smalls)
      r.faceLetters.push_back({ContentChecker::TextureLetter(data, c), c});
    // Capitals added to the stage's faces, marked by the third value so that the maker and the
    // fingerprint can tell them from the ordinary face letters.
    for (char32_t c : ContentChecker::SmallStageCapitals(data, stage))
      r.faceLetters.push_back({ContentChecker::TextureLetter(data, c), c, true});
    r.tileLetters = caps + smalls;
    r.texturesDir = bundles / "textures";
    r.spritesDir = bundles / "sprites";
    // The scene's menu cube names its face at the resource root ("malina_0").
    r.menuFaceDir = resources;
    ContentHash key = base;
    key.Add("letters").Add(style->name).Add(style->font).Add(style->faceTop).Add(style->faceBottom);
    key.Add(style->frame)
        .Add(style->letter)
        .Add(style->outline)
        .Add(style->pattern)
        .Add(style->patternColor);
    // Fractions are hashed as whole millionths: an opacity of 0.25 becomes 250000. A change
    // smaller than a millionth may leave the fingerprint as it was.
    key.Add(static_cast<std::int64_t>(style->patternOpacity * 1e6)).AddFile(r.fontFile);
    key.Add(r.textureSize).Add(r.spriteCell).Add(r.stageNumber).Add(Utf8::Encode(r.tileLetters));
    // The name, the drawn letter and the mark are joined, so a letter named A and drawn as A gives
    // "AA^" as a marked capital and "AA_" otherwise.
    for (const auto& f : r.faceLetters)
      key.Add(Utf8::Encode(f.name) + Utf8::Encode(f.drawn) + (f.capital ? "^" : "_"));
    // Outputs reads the request here, while the job keeps a copy for Make, so every field of r has
    // to be set before this call.
    add(make, "letters " + style->name, key, LetterArtMaker::Outputs(r),
        [r](std::string& error) { return LetterArtMaker::Make(r, error); });
  }

  // The narrators.
  for (const auto& lang : data.languages) {
    const ContentData::Voice* voice = data.FindVoice(lang.code);
    // The folder name later becomes the bundle's name: "PL" gives bundles/lektor-pl and, after
    // packing, server/lektor-pl.
    const std::string bundle = "lektor-" + Lower(lang.code);
    for (const auto& [name, text] : ContentChecker::VoiceClips(data, lang, *voice)) {
      const fs::path wav = bundles / bundle / (name + ".wav");
      ContentHash key = base;
      // Holds only this clip's own text and the voice settings, so rewording one phrase remakes
      // one clip, while a new speed or pitch remakes all clips of that narrator.
      key.Add("voice").Add(voice->espeakVoice).Add(voice->speed).Add(voice->pitch).Add(text);
      const std::string id = "voice " + bundle + "/" + name;
      // The text gets a copy of its own, because the names bound by the loop do not outlast it.
      // The voice is a pointer into data.voices, which stays in place during Run.
      add(make, id, key, {wav}, [&, voice, text = text, wav, id](std::string& error) {
        return VoiceMaker::Make(*voice, text, wav, scratch(id), error);
      });
    }
  }

  // Sounds and tunes of the built-in resources.
  for (const auto& clip : data.clips) {
    const fs::path wav = resources / (clip.name + ".wav");
    ContentHash key = base;
    key.Add("clip").Add(data.sampleRate).Add(clip.loop ? 1 : 0);
    for (const auto& a : clip.sox) key.Add(a);
    // Added only when there is a crowd. The seed belongs to it: another seed means another crowd,
    // and so another file.
    if (clip.applause)
      key.Add("applause")
          .Add(static_cast<std::int64_t>(clip.applause->seconds * 1e6))
          .Add(clip.applause->clappers)
          .Add(static_cast<std::int64_t>(clip.applause->seed));
    const std::string id = "sound " + clip.name;
    add(make, id, key, {wav}, [&, clip, wav, id](std::string& error) {
      return SoundMaker::MakeClip(clip, data.sampleRate, wav, scratch(id), error);
    });
  }
  for (const auto& tune : data.tunes) {
    const fs::path wav = resources / (tune.name + ".wav");
    ContentHash key = base;
    key.Add("tune")
        .Add(data.sampleRate)
        .Add(static_cast<std::int64_t>(tune.bpm * 1e6))
        .Add(tune.loop ? 1 : 0);
    for (const auto& v : tune.voices)
      key.Add(v.sound).Add(static_cast<std::int64_t>(v.volume * 1e6)).Add(v.notes);
    for (const auto& e : tune.effects) key.Add(e);
    const std::string id = "tune " + tune.name;
    add(make, id, key, {wav}, [&, tune, wav, id](std::string& error) {
      return SoundMaker::MakeTune(tune, data.sampleRate, wav, scratch(id), error);
    });
  }

  // Title pictures, flags and the advert's stills.
  ContentHash lookKey = base;
  // Shared by the titles, the studio logo and the advert stills. Their painter receives the whole
  // data, so the key covers the complete style file and every style's font, and editing any one
  // style repaints them all.
  lookKey.AddFile(data.root / ContentData::kStylesFile)
      .AddFile(data.fontDir / TitlePainter::kTextFont);
  for (const auto& s : data.styles) lookKey.AddFile(data.fontDir / s.font);
  for (const auto& lang : data.languages) {
    const auto& texts = data.titleTexts.at(lang.code);
    const fs::path title = resources / ("TessaroTytul" + lang.code + ".png");
    ContentHash key = lookKey;
    key.Add("title").Add(data.title).Add(texts.subtitle);
    add(make, "title " + lang.code, key, {title},
        [&, subtitle = texts.subtitle, title](std::string& error) {
          return TitlePainter::PaintTitle(data, subtitle, title, error);
        });
    const fs::path svg = data.root / ContentData::kFlagsDir / (lang.code + ".svg");
    const fs::path flag = resources / (lang.flag + ".png");
    ContentHash flagKey = base;
    flagKey.Add("flag").AddFile(svg);
    // Captures just the two paths, so this job needs nothing else from Run.
    add(make, "flag " + lang.code, flagKey, {flag}, [svg, flag](std::string& error) {
      return SvgRenderer::RenderFile(svg, flag, kFlagWidth, kFlagHeight, error);
    });
  }
  {
    // The studio's logo for the loader's company board.
    const fs::path logo = resources / "LogoStudio.png";
    ContentHash key = lookKey;
    key.Add("studio logo").Add(kStudioName).Add(kStudioLine);
    add(make, "studio logo", key, {logo}, [&, logo](std::string& error) {
      return TitlePainter::PaintStudioLogo(data, kStudioName, kStudioLine, logo, error);
    });
  }
  // An emoji of the icon set drawn as a square picture of the switch icons' size.
  const auto addIcon = [&](const std::string& kind, const std::string& file,
                           const std::string& emoji, const fs::path& png) {
    ContentHash key = base;
    key.Add(kind).Add(emoji).Add(iconSetHash).Add(ContentChecker::kSwitchIconSize);
    const std::string id = "icon " + file;
    add(make, id, key, {png}, [&, emoji, png, id](std::string& error) {
      const IconSet* set = icons.Get(error);
      if (!set) return false;
      const std::string svg = set->Svg(emoji, ContentChecker::kSwitchIconSize, error);
      return !svg.empty() && SvgRenderer::Render(svg, scratch(id) / "icon.svg", png,
                                                 ContentChecker::kSwitchIconSize,
                                                 ContentChecker::kSwitchIconSize, error);
    });
  };
  // The pictures of the music and narrator switches.
  for (const auto& icon : ContentChecker::SwitchIcons())
    addIcon("switch icon", icon.file, icon.emoji,
            resources / "icons" / (std::string(icon.file) + ".png"));
  // The interface's own pictures: the emoji ones, then the painted ones.
  for (const auto& icon : ContentChecker::InterfaceIcons())
    addIcon("interface icon", icon.file, icon.emoji, resources / (std::string(icon.file) + ".png"));
  for (const auto& picture : ContentChecker::InterfacePictures()) {
    const fs::path png = resources / (std::string(picture.file) + ".png");
    ContentHash key = base;
    key.Add("interface").Add(picture.file).Add(picture.width).Add(picture.height);
    add(make, std::string("interface ") + picture.file, key, {png},
        [file = std::string(picture.file), w = picture.width, h = picture.height,
         png](std::string& error) {
          std::error_code made;
          // Names such as "ui/GoldBox" lie in a subfolder that may not exist yet. The result is
          // not looked at here; the write below decides whether the job succeeded.
          fs::create_directories(png.parent_path(), made);
          Image img;
          // The picture is chosen by its file name, and any name other than these two is painted
          // as the card. A new kind of picture needs a branch of its own. The gold box takes only
          // the width.
          if (file == ContentChecker::kVignettePicture) {
            img = InterfacePainter::Vignette(w, h);
          } else if (file == "ui/GoldBox") {
            img = InterfacePainter::GoldBox(w);
          } else {
            // The score panel's card: corners of 34 and a rim of 4 canvas units at 2 pixels
            // per unit.
            img = InterfacePainter::Card(w, h, 68, 8);
          }
          return img.WritePng(png, error);
        });
  }
  // Adverts exist for these two languages only. The same pair is repeated for the videos and for
  // the files kept on the server, so the three loops have to change together.
  for (const std::string code : {"PL", "EN"}) {
    const auto& texts = data.titleTexts.at(code);
    const fs::path still = resources / ("Vobo-still-" + code + ".png");
    ContentHash key = lookKey;
    key.Add("still").Add(texts.voboHeadline).Add(texts.voboLine).Add(iconSetHash);
    const std::string id = "still " + code;
    add(make, id, key, {still}, [&, texts, still, id](std::string& error) {
      return TitlePainter::PaintAdvertStill(data, texts, scratch(id), still, error);
    });
  }

  // The committed resources (shaders, fonts, the mixer, ...) join the generated ones.
  std::error_code ec;
  const fs::path committed = data.root / "resources";
  // If the folder cannot be opened, ec is set and the loop does not run at all.
  for (auto it = fs::recursive_directory_iterator(committed, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Only the file's own name is tested: ".gitkeep" is skipped, but a file inside a folder whose
    // name starts with a dot is still copied.
    if (!it->is_regular_file() || it->path().filename().string().starts_with(".")) continue;
    const fs::path rel = fs::relative(it->path(), committed);
    const fs::path to = (resources / rel).lexically_normal();
    // Two jobs would write the same path, and which one won would depend on their timing.
    if (expected.count(to)) {
      log << "content: resources/" << rel.generic_string()
          << " is also made by the content build\n";
      return 1;
    }
    // Starts empty rather than from base, because a copy depends on the file's bytes alone and not
    // on the drawing and sound tools.
    ContentHash key;
    key.Add("copy").AddFile(it->path());
    add(make, "copy resources/" + rel.generic_string(), key, {to},
        [from = it->path(), to](std::string& error) { return CopyFile(from, to, error); });
  }

  // hardware_concurrency may return 0 when the number is unknown; max turns that into one thread.
  const int threads =
      o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  JobRunner runner(out / "state.json", threads, log);
  bool ok = runner.Run(std::move(make), "make");

  // The advert's videos: the still, slowly zooming, over the title jingle.
  for (const std::string code : {"PL", "EN"}) {
    const fs::path still = resources / ("Vobo-still-" + code + ".png");
    const fs::path jingle = resources / ("audio/zintaro-" + code + ".wav");
    const fs::path mp4 = resources / ("video/Vobo-" + code + ".mp4");
    // The same file on the content server, where each language's "urlVideoAd" names it.
    const fs::path served = server / ("Vobo-" + code + ".mp4");
    // Hashes the still and the jingle as they are on disk, so this has to come after the make
    // phase has written them. The list is built even if that phase failed: add then marks the
    // older videos as expected, and the sweep below keeps them.
    ContentHash key = base;
    key.Add("video").AddFile(still).AddFile(jingle).Add(
        static_cast<std::int64_t>(kVideoSeconds * 1000));
    add(video, "video " + code, key, {mp4, served},
        [still, jingle, mp4, served](std::string& error) {
          // 150 frames for 6 seconds. zoompan turns the first input picture into all of them,
          // growing the zoom by 0.0006 a frame to about 1.09, with x and y keeping the centre in
          // place. The still is first scaled to 2048, twice the output width, so that steps of
          // whole pixels show less. apad continues the sound with silence, and -t cuts both
          // streams at the same length.
          const int frames = static_cast<int>(kVideoSeconds * 25);
          // One thread and the bit-exact flags keep the file the same from run to run.
          const std::vector<std::string> argv = {
              "ffmpeg",
              "-nostdin",
              "-y",
              "-loglevel",
              "error",
              "-threads",
              "1",
              "-loop",
              "1",
              "-framerate",
              "25",
              "-i",
              still.string(),
              "-i",
              jingle.string(),
              "-filter_complex",
              "[0:v]scale=2048:-1,zoompan=z='1+0.0006*on':x='iw/2-(iw/zoom/2)':y='ih/2-(ih/zoom/"
              "2)':d=" +
                  std::to_string(frames) + ":s=1024x576:fps=25,format=yuv420p[v];[1:a]apad[a]",
              "-map",
              "[v]",
              "-map",
              "[a]",
              "-t",
              std::to_string(kVideoSeconds),
              "-c:v",
              "libx264",
              "-preset",
              "medium",
              "-crf",
              "23",
              "-x264-params",
              "threads=1",
              "-c:a",
              "aac",
              "-b:a",
              "96k",
              "-map_metadata",
              "-1",
              "-fflags",
              "+bitexact",
              "-flags:v",
              "+bitexact",
              "-flags:a",
              "+bitexact",
              "-movflags",
              "+faststart",
              mp4.string()};
          const auto r = ProcessRunner::Run(argv);
          if (!r.ok()) {
            error = ProcessRunner::Describe(argv) + " failed: " + r.output;
            return false;
          }
          std::error_code made;
          // The copy does not create folders, and nothing may have been written to the server
          // folder yet.
          fs::create_directories(served.parent_path(), made);
          return CopyFile(mp4, served, error);
        });
  }
  if (ok) ok = runner.Run(std::move(video), "video");

  // Has to come before packing: a bundle takes in everything in its folder, so a leftover file
  // would be packed too. A folder left empty disappears here and gets no bundle.
  int removed = Sweep(bundles, expected) + Sweep(resources, expected);

  // Packing: one bundle per folder, rebuilt when any of its files changed.
  std::set<fs::path> packed;
  // The served videos belong to no bundle, so they are listed first; otherwise the sweep of the
  // server folder would delete them.
  for (const std::string code : {"PL", "EN"})
    packed.insert((server / ("Vobo-" + code + ".mp4")).lexically_normal());
  bool packedAll = true;
  if (ok && !o.bundleTool.empty() && fs::exists(o.bundleTool)) {
    const std::string toolHash = ContentHash::OfFile(o.bundleTool);
    for (auto it = fs::directory_iterator(bundles, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (!it->is_directory()) continue;
      const std::string name = it->path().filename().string();
      // The map sorts by relative path, so the fingerprint does not depend on the order in which
      // the file system lists the files.
      std::map<std::string, std::string> files;
      for (auto f = fs::recursive_directory_iterator(it->path(), ec); !ec && f != fs::end(f);
           f.increment(ec))
        if (f->is_regular_file())
          files[fs::relative(f->path(), it->path()).generic_string()] =
              ContentHash::OfFile(f->path());
      ContentHash key;
      key.Add("bundle").Add(toolHash).Add(name);
      for (const auto& [file, hash] : files) key.Add(file).Add(hash);
      const fs::path bundle = server / name, manifest = server / (name + ".manifest");
      packed.insert(bundle.lexically_normal());
      packed.insert(manifest.lexically_normal());
      // Pushed directly rather than through add, because these outputs are tracked in packed, not
      // in expected. The command names only the bundle; the manifest is listed as an output beside
      // it.
      pack.push_back({"bundle " + name,
                      key.Hex(),
                      {bundle, manifest},
                      [tool = o.bundleTool, dir = it->path(), bundle](std::string& error) {
                        const std::vector<std::string> argv = {tool.string(), "build", dir.string(),
                                                               bundle.string()};
                        const auto r = ProcessRunner::Run(argv);
                        if (!r.ok()) error = ProcessRunner::Describe(argv) + " failed: " + r.output;
                        return r.ok();
                      }});
    }
    ok = runner.Run(std::move(pack), "pack") && ok;
    // The server folder is swept only in this branch. When the bundle tool is missing, bundles
    // from an earlier run stay where they are.
    removed += Sweep(server, packed);
  } else if (ok) {
    // Not a failure: the run still returns 0, and the summary ends with "; not packed".
    packedAll = false;
    log << "content: tessaro-bundle is not built yet; the bundles stay unpacked in "
        << bundles.string() << "\n";
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char summary[256];
  std::snprintf(
      summary, sizeof summary,
      "content: %d steps run, %d up to date, %d failed, %d stale files removed (%.1f s)%s\n",
      runner.ran(), runner.upToDate(), runner.failed(), removed, seconds,
      packedAll ? "" : "; not packed");
  log << summary;
  // Left out when every step was up to date. The summary buffer is used again for each entry, as
  // its earlier text has already been written to the log.
  if (runner.ran() > 0) {
    log << "content: time in steps:";
    for (const auto& [kind, s] : runner.secondsByKind()) {
      std::snprintf(summary, sizeof summary, " %s %.1f s", kind.c_str(), s);
      log << summary;
    }
    log << "\n";
  }
  return ok ? 0 : 1;
}

}  // namespace contentgen
