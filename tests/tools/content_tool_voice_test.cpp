// The narrators' listening list: every letter name of every alphabet and the hardest
// words of each language, as a native speaker says them to a child, written in IPA by
// ear; espeak-ng's own transcription of what the voice files give it must match. A word
// or a letter that comes out wrong (a letter read as a numeral, a stress on the wrong
// syllable, an English word with German vowels) shows here with what was heard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "content_checker.h"
#include "content_data.h"
#include "process_runner.h"
#include "utf8.h"

namespace fs = std::filesystem;
using contentgen::ContentChecker;
using contentgen::ContentData;
using contentgen::ProblemList;
using contentgen::ProcessRunner;
using contentgen::Utf8;

namespace {

// The root of the source tree, from which ContentData::Load reads. TESSARO_SOURCE_DIR wins;
// without it the working directory is taken, so a run by hand has to start in the root or set the
// variable.
fs::path SourceDir() {
  const char* dir = std::getenv("TESSARO_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

// One row of the list. The fields are plain C strings, so they must be turned into std::string
// before they are compared or used as keys; comparing the pointers would not compare the text.
struct Heard {
  const char* language;
  // Must equal a clip name from ContentChecker::VoiceClips byte for byte: a key keeps its space
  // ("hot dog"), a letter is its UTF-8 form ("Ą", two bytes).
  const char* clip;  // a word key or a capital letter
  // Compared exactly after trimming, so every stress mark, length mark and inner space counts. A
  // nasal "ɛ̃" is a letter followed by a combining tilde and has to be written that way here too.
  const char* ipa;   // espeak-ng's notation: ˈ before a stressed syllable, ˌ for a lighter one
};

// The word keys are English for all languages, but the sound is that of the language's own word:
// "owl" is "sˈɔva" in Polish and "bˈuo" in Spanish. The spoken text can differ from the key in
// English too, where "cookie" is heard as "bˈɪskɪt". The grouping by language only helps the
// reader; both tests go by each row's language field, so a new row may stand anywhere.
const Heard kListeningList[] = {
    // PL
    {"PL", "kiwi", "kˈivi"},
    {"PL", "pizza", "pˈitsa"},
    {"PL", "koala", "kɔˈala"},
    {"PL", "zebra", "zˈɛbra"},
    {"PL", "owl", "sˈɔva"},
    {"PL", "bed", "wˈuʃkɔ"},
    {"PL", "fire", "ˈɔɡʲɛɲ"},
    {"PL", "sun", "swˈɔɲtsɛ"},
    {"PL", "train", "pˈɔtɕɔŋk"},
    {"PL", "tree", "dʒˈɛvɔ"},
    {"PL", "moon", "kɕˈɛ̃ʒɨts"},
    {"PL", "apple", "jˈapkɔ"},
    {"PL", "pig", "ɕfˈiɲʲa"},
    {"PL", "chick", "pˈisklɛ"},
    {"PL", "bus", "awtˈɔbus"},
    {"PL", "robot", "rˈɔbɔt"},
    {"PL", "book", "kɕˈɔ̃ʃka"},
    {"PL", "bee", "pʃtʃˈɔwa"},
    {"PL", "key", "klˈutʃ"},
    {"PL", "hot dog", "xˈɔd dˈɔk"},
    {"PL", "ice cream", "lˈɔdɨ"},
    {"PL", "octopus", "ˌɔɕmʲɔrɲˈitsa"},
    {"PL", "mushroom", "ɡʒˈɨp"},
    {"PL", "light bulb", "ʒarˈufka"},
    {"PL", "sailboat", "ʒaɡlˈufka"},
    {"PL", "A", "ˈa"},
    {"PL", "Ą", "ˈɔ̃"},
    {"PL", "B", "bˈɛ"},
    {"PL", "C", "tsˈɛ"},
    {"PL", "Ć", "tɕˈɛ"},
    {"PL", "D", "dˈɛ"},
    {"PL", "E", "ˈɛ"},
    {"PL", "Ę", "ˈɛ̃"},
    {"PL", "F", "ˈɛf"},
    {"PL", "G", "ɡʲˈɛ"},
    {"PL", "H", "xˈa"},
    {"PL", "I", "ˈi"},
    {"PL", "J", "jˈɔt"},
    {"PL", "K", "kˈa"},
    {"PL", "L", "ˈɛl"},
    {"PL", "Ł", "ˈɛw"},
    {"PL", "M", "ˈɛm"},
    {"PL", "N", "ˈɛn"},
    {"PL", "Ń", "ˈɛɲ"},
    {"PL", "O", "ˈɔ"},
    {"PL", "Ó", "ɔ s krˈɛskɔ̃"},
    {"PL", "P", "pˈɛ"},
    {"PL", "R", "ˈɛr"},
    {"PL", "S", "ˈɛs"},
    {"PL", "Ś", "ˈɛɕ"},
    {"PL", "T", "tˈɛ"},
    {"PL", "U", "ˈu"},
    {"PL", "W", "vˈu"},
    {"PL", "Y", "ˈiɡrɛk"},
    {"PL", "Z", "zˈɛt"},
    {"PL", "Ź", "ʑˈɛt"},
    {"PL", "Ż", "ʒˈɛt"},
    // EN
    {"EN", "kiwi", "kˈiːwiː"},
    {"EN", "pizza", "pˈiːtsə"},
    {"EN", "koala", "kəʊˈɑːlə"},
    {"EN", "zebra", "zˈɛbɹə"},
    {"EN", "owl", "ˈaʊl"},
    {"EN", "bread", "bɹˈɛd"},
    {"EN", "tomato", "təmˈɑːtəʊ"},
    {"EN", "banana", "bɐnˈɑːnə"},
    {"EN", "giraffe", "dʒɪɹˈɑːf"},
    {"EN", "guitar", "ɡɪtˈɑː"},
    {"EN", "cookie", "bˈɪskɪt"},
    {"EN", "sailboat", "jˈɒt"},
    {"EN", "hot dog", "hˈɒt dˈɒɡ"},
    {"EN", "ice cream", "ˈaɪs kɹˈiːm"},
    {"EN", "octopus", "ˈɒktəpəs"},
    {"EN", "strawberry", "stɹˈɔːbəɹi"},
    {"EN", "pineapple", "pˈaɪnapəl"},
    {"EN", "elephant", "ˈɛlɪfənt"},
    {"EN", "umbrella", "ʌmbɹˈɛlə"},
    {"EN", "rocket", "ɹˈɒkɪt"},
    {"EN", "carrot", "kˈaɹət"},
    {"EN", "penguin", "pˈɛŋɡwɪn"},
    {"EN", "A", "ˈeɪ"},
    {"EN", "B", "bˈiː"},
    {"EN", "C", "sˈiː"},
    {"EN", "D", "dˈiː"},
    {"EN", "E", "ˈiː"},
    {"EN", "F", "ˈɛf"},
    {"EN", "G", "dʒˈiː"},
    {"EN", "H", "ˈeɪtʃ"},
    {"EN", "I", "ˈaɪ"},
    {"EN", "J", "dʒˈeɪ"},
    {"EN", "K", "kˈeɪ"},
    {"EN", "L", "ˈɛl"},
    {"EN", "M", "ˈɛm"},
    {"EN", "N", "ˈɛn"},
    {"EN", "O", "ˈəʊ"},
    {"EN", "P", "pˈiː"},
    {"EN", "Q", "kjˈuː"},
    {"EN", "R", "ˈɑː"},
    {"EN", "S", "ˈɛs"},
    {"EN", "T", "tˈiː"},
    {"EN", "U", "jˈuː"},
    {"EN", "V", "vˈiː"},
    {"EN", "W", "dˈʌbəl juː"},
    {"EN", "X", "ˈɛks"},
    {"EN", "Y", "wˈaɪ"},
    {"EN", "Z", "zˈɛd"},
    // DE
    {"DE", "kiwi", "kˈiːvi"},
    {"DE", "pizza", "pˈɪtsa"},
    {"DE", "koala", "koˈaːla"},
    {"DE", "zebra", "tsˈeːbɾa"},
    {"DE", "giraffe", "ɡirˈafə"},
    {"DE", "rocket", "rakˈeːtə"},
    {"DE", "carrot", "karˈɔtə"},
    {"DE", "pineapple", "ˈananas"},
    {"DE", "penguin", "pˈɪŋɡuːiːn"},
    {"DE", "hot dog", "hˈɔt dɔk"},
    {"DE", "teddy bear", "tˈɛdibɛːɾ"},
    {"DE", "robot", "rˈoːboːtɜ"},
    {"DE", "elephant", "ˌeːleːfˈant"},
    {"DE", "guitar", "ɡiːtˈarə"},
    {"DE", "tomato", "toːmˈɑːtə"},
    {"DE", "banana", "banˈɑːnə"},
    {"DE", "chick", "kˈyːkən"},
    {"DE", "key", "ʃlˈysəl"},
    {"DE", "plane", "flˈuːɡtsɔøk"},
    {"DE", "sailboat", "zˈeːɡəlbˌoːt"},
    {"DE", "light bulb", "ɡlˈyːbɪɾnə"},
    {"DE", "A", "ˈɑː"},
    {"DE", "B", "bˈeː"},
    {"DE", "C", "tsˈeː"},
    {"DE", "D", "dˈeː"},
    {"DE", "E", "ˈeː"},
    {"DE", "F", "ˈɛf"},
    {"DE", "G", "ɡˈeː"},
    {"DE", "H", "hˈɑː"},
    {"DE", "I", "ˈiː"},
    {"DE", "J", "jˈɔt"},
    {"DE", "K", "kˈɑː"},
    {"DE", "L", "ˈɛl"},
    {"DE", "M", "ˈɛm"},
    {"DE", "N", "ˈɛn"},
    {"DE", "O", "ˈoː"},
    {"DE", "P", "pˈeː"},
    {"DE", "Q", "kˈuː"},
    {"DE", "R", "ˈɛɾ"},
    {"DE", "S", "ˈɛs"},
    {"DE", "T", "tˈeː"},
    {"DE", "U", "ˈuː"},
    {"DE", "V", "fˈaʊ"},
    {"DE", "W", "vˈeː"},
    {"DE", "X", "ˈɪks"},
    {"DE", "Y", "ˈypsilɔn"},
    {"DE", "Z", "tsˈɛt"},
    {"DE", "Ä", "ˈɛː"},
    {"DE", "Ö", "ˈøː"},
    {"DE", "Ü", "ˈyː"},
    {"DE", "ẞ", "ɛstsˈɛt"},
    // FR
    {"FR", "kiwi", "kiwˈi"},
    {"FR", "pizza", "pidzˈa"},
    {"FR", "koala", "kɔalˈa"},
    {"FR", "zebra", "zˈɛbʁ"},
    {"FR", "hot dog", "ɔtdˈɔɡ"},
    {"FR", "cactus", "kaktˈys"},
    {"FR", "bus", "bˈys"},
    {"FR", "bear", "ˈuʁs"},
    {"FR", "eye", "ˈœj"},
    {"FR", "egg", "ˈœf"},
    {"FR", "penguin", "pɛ̃ɡwˈɛ̃"},
    {"FR", "giraffe", "ʒiʁˈaf"},
    {"FR", "robot", "ʁobˈo"},
    {"FR", "octopus", "pjˈøvʁ"},
    {"FR", "spider", "aʁɛnjˈe"},
    {"FR", "umbrella", "paʁaplyˈi"},
    {"FR", "mushroom", "ʃɑ̃pinjˈɔ̃"},
    {"FR", "frog", "ɡʁənˈuj"},
    {"FR", "sun", "solˈɛj"},
    {"FR", "cookie", "biskyˈi"},
    {"FR", "ice cream", "ɡlˈas"},
    {"FR", "A", "ˈa"},
    {"FR", "B", "bˈe"},
    {"FR", "C", "sˈe"},
    {"FR", "D", "dˈe"},
    {"FR", "E", "ˈə"},
    {"FR", "F", "ˈɛf"},
    {"FR", "G", "ʒˈe"},
    {"FR", "H", "ˈaʃ"},
    {"FR", "I", "ˈi"},
    {"FR", "J", "ʒˈi"},
    {"FR", "K", "kˈa"},
    {"FR", "L", "ˈɛl"},
    {"FR", "M", "ˈɛm"},
    {"FR", "N", "ˈɛn"},
    {"FR", "O", "ˈo"},
    {"FR", "P", "pˈe"},
    {"FR", "Q", "kˈy"},
    {"FR", "R", "ˈɛʁ"},
    {"FR", "S", "ˈɛs"},
    {"FR", "T", "tˈe"},
    {"FR", "U", "ˈy"},
    {"FR", "V", "vˈe"},
    {"FR", "W", "dˈubl vˈe"},
    {"FR", "X", "ˈiks"},
    {"FR", "Y", "ˈi ɡʁˈɛk"},
    {"FR", "Z", "zˈɛd"},
    {"FR", "À", "a aksˈɑ̃ ɡʁˈav"},
    {"FR", "Â", "a aksˈɑ̃ siʁkɔ̃flˈɛks"},
    {"FR", "Æ", "ˈə dɑ̃ lˈa"},
    {"FR", "Ç", "sˈe sedˈij"},
    {"FR", "É", "ə aksɑ̃t eɡˈy"},
    {"FR", "È", "ˈə aksˈɑ̃ ɡʁˈav"},
    {"FR", "Ê", "ˈə aksˈɑ̃ siʁkɔ̃flˈɛks"},
    {"FR", "Ë", "ˈə tʁemˈa"},
    {"FR", "Î", "ˈi aksˈɑ̃ siʁkɔ̃flˈɛks"},
    {"FR", "Ï", "ˈi tʁemˈa"},
    {"FR", "Ô", "ˈo aksˈɑ̃ siʁkɔ̃flˈɛks"},
    {"FR", "Œ", "ˈə dɑ̃ lˈo"},
    {"FR", "Ù", "ˈy aksˈɑ̃ ɡʁˈav"},
    {"FR", "Û", "ˈy aksˈɑ̃ siʁkɔ̃flˈɛks"},
    {"FR", "Ü", "ˈy tʁemˈa"},
    {"FR", "Ÿ", "ˈi ɡʁˈɛk tʁemˈa"},
    // ES
    {"ES", "kiwi", "kˈiwi"},
    {"ES", "pizza", "pˈitsa"},
    {"ES", "koala", "koˈala"},
    {"ES", "zebra", "θˈeβɾa"},
    {"ES", "hot dog", "xˈot ðˈoɡ"},
    {"ES", "cactus", "kˈaktus"},
    {"ES", "owl", "bˈuo"},
    {"ES", "egg", "wˈeβo"},
    {"ES", "penguin", "pˌiŋɡuˈino"},
    {"ES", "giraffe", "xiɾˈafa"},
    {"ES", "robot", "roβˈot"},
    {"ES", "bus", "ˌaʊtoβˈus"},
    {"ES", "carrot", "θˌanaˈoɾja"},
    {"ES", "ice cream", "elˈaðo"},
    {"ES", "guitar", "ɡitˈara"},
    {"ES", "whale", "baʎˈena"},
    {"ES", "key", "ʎˈaβe"},
    {"ES", "light bulb", "bombˈiʎa"},
    {"ES", "snake", "seɾpjˈɛnte"},
    {"ES", "octopus", "pˈulpo"},
    {"ES", "rocket", "koˈete"},
    {"ES", "A", "ˈa"},
    {"ES", "B", "bˈe"},
    {"ES", "C", "θˈe"},
    {"ES", "D", "dˈe"},
    {"ES", "E", "ˈe"},
    {"ES", "F", "ˈefe"},
    {"ES", "G", "xˈe"},
    {"ES", "H", "ˈatʃe"},
    {"ES", "I", "ˈi"},
    {"ES", "J", "xˈota"},
    {"ES", "K", "kˈa"},
    {"ES", "L", "ˈele"},
    {"ES", "M", "ˈeme"},
    {"ES", "N", "ˈene"},
    {"ES", "Ñ", "ˈeɲe"},
    {"ES", "O", "ˈo"},
    {"ES", "P", "pˈe"},
    {"ES", "Q", "kˈu"},
    {"ES", "R", "ˈere"},
    {"ES", "S", "ˈese"},
    {"ES", "T", "tˈe"},
    {"ES", "U", "ˈu"},
    {"ES", "V", "ˈuβe"},
    {"ES", "W", "ˈuβe ðˈoβle"},
    {"ES", "X", "ˈekis"},
    {"ES", "Y", "ˈi ɣɾiˈeɣa"},
    {"ES", "Z", "θˈeta"},
    {"ES", "Á", "a kon tˈilðe"},
    {"ES", "É", "e kon tˈilðe"},
    {"ES", "Í", "ˈi kon tˈilðe"},
    {"ES", "Ó", "o kon tˈilðe"},
    {"ES", "Ú", "u kon tˈilðe"},
    {"ES", "Ü", "u kon djˈeɾesis"},
};

// Loads the content data once for the whole suite, because both tests only read it. Its members
// are static: the suite hooks have to be, and Said works on the same shared data.
class Narrators : public ::testing::Test {
 protected:
  // GoogleTest calls this once, before the suite's first test. Problems met while loading are
  // dropped, so broken data shows here only through what is then absent: a language, a voice or a
  // clip.
  static void SetUpTestSuite() {
    ProblemList ignored;  // the data check has its own tests
    data_ = new ContentData(ContentData::Load(SourceDir(), ignored));
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  // What the narrator of `code` is given to say for each clip.
  static std::map<std::string, std::string> Said(const std::string& code) {
    std::map<std::string, std::string> said;
    const ContentData::Language* lang = data_->FindLanguage(code);
    const ContentData::Voice* voice = data_->FindVoice(code);
    // An unknown language or one without a voice gives an empty map. The caller then fails on the
    // first clip it looks for, so neither null pointer is followed.
    if (!lang || !voice) return said;
    // The texts come from the same function the content check uses, so the test hears what the
    // narrator's clips are meant to say, including the overrides in the voice's own word list.
    for (const auto& [name, text] : ContentChecker::VoiceClips(*data_, *lang, *voice))
      said[name] = text;
    return said;
  }
  static ContentData* data_;
};

ContentData* Narrators::data_ = nullptr;

// Strips newlines and spaces from both ends and leaves those inside: " hˈɒt dˈɒɡ\n" becomes "hˈɒt
// dˈɒɡ". The emptiness tests come first because back() and front() need a character; a blank
// string ends up empty.
std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  while (!s.empty() && (s.front() == '\n' || s.front() == ' ')) s.erase(s.begin());
  return s;
}

// Each row goes through three steps: find the narrator's text for the clip, have espeak-ng
// transcribe it with the language's voice, compare. A mismatch is an EXPECT, so one run lists all
// the wrong words; an absent clip or a failed process is an ASSERT and ends the test.
TEST_F(Narrators, SayEveryLetterAndTheHardWordsAsTheListeningListHasThem) {
  ASSERT_TRUE(ProcessRunner::Exists("espeak-ng")) << "espeak-ng is not installed (scripts/setup)";
  // Language to clip to text, filled when a language is first met, so the clip list is built once
  // per language and not for each row.
  std::map<std::string, std::map<std::string, std::string>> said;
  for (const Heard& h : kListeningList) {
    SCOPED_TRACE(std::string(h.language) + " " + h.clip);
    if (!said.count(h.language)) said[h.language] = Said(h.language);
    const auto it = said[h.language].find(h.clip);
    ASSERT_NE(it, said[h.language].end()) << "the narrator has no such clip";
    // Cannot be null here: without a voice Said gives an empty map, and the assertion above has
    // already ended the test.
    const ContentData::Voice* voice = data_->FindVoice(h.language);
    // -q keeps espeak-ng from playing sound and --ipa prints the transcription. The "--" ends the
    // options, so a text that starts with a dash is still taken as text.
    const std::vector<std::string> argv = {"espeak-ng",        "-q", "--ipa",   "-v",
                                           voice->espeakVoice, "--", it->second};
    const auto r = ProcessRunner::Run(argv);
    ASSERT_TRUE(r.ok()) << r.output;
    EXPECT_EQ(Trim(r.output), h.ipa) << "said as " << it->second;
  }
}

// Guards the list itself: a letter added to a language's alphabet fails here until it has a row,
// and each language must keep at least twenty word rows.
TEST_F(Narrators, TheListeningListHasEveryLetterAndTwentyWordsOfEveryLanguage) {
  std::map<std::string, std::set<std::string>> listed;
  for (const Heard& h : kListeningList) listed[h.language].insert(h.clip);
  for (const auto& lang : data_->languages) {
    SCOPED_TRACE(lang.code);
    // Needed before the alphabet is dereferenced; it ends the test, since without letters nothing
    // below can be counted.
    ASSERT_TRUE(lang.alphabet);
    int letters = 0;
    for (char32_t c : lang.alphabet->capitals()) {
      EXPECT_TRUE(listed[lang.code].count(Utf8::Encode(c))) << Utf8::Encode(c) << " is not listed";
      ++letters;
    }
    // What is not a letter counts as a word: 57 distinct Polish rows less 32 letters leave 25. The
    // size is cast to int first, so a language with no rows gives a negative number and fails,
    // where an unsigned difference would wrap to a huge one and pass.
    EXPECT_GE(static_cast<int>(listed[lang.code].size()) - letters, 20);
  }
}

}  // namespace
