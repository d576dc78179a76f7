/*
 * Exercises the preference store through its public interface and, where that could hide
 * something, through a raw SQLite connection to the same file. Most tests change a store, check
 * the pending view, save, and let the store go out of scope before a second one opens the file, so
 * what is read back must come from disk. The fixture gives each test its own folder and a capture
 * of logged errors, which shows whether opening was silent or reported a problem. Parameterised
 * tables supply the values, change sequences, fresh starts and kinds of damage.
 */
#include "platform/store/preference_store.h"

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/paths.h"
#include "store_test_support.h"
#include "support/temp_folder.h"

namespace {

using engine::PreferenceStore;
using OpenState = PreferenceStore::OpenState;
using StoredValue = std::variant<int, std::string, bool>;
using Contents = std::map<std::string, StoredValue>;

// A variant holds one alternative at a time, so exactly one of the three branches runs and the
// value keeps its kind.
void Set(PreferenceStore& store, const std::string& key, const StoredValue& value) {
  if (const int* number = std::get_if<int>(&value)) store.SetInt(key, *number);
  if (const std::string* text = std::get_if<std::string>(&value)) store.SetString(key, *text);
  if (const bool* flag = std::get_if<bool>(&value)) store.SetBool(key, *flag);
}

// The key read as every kind: exactly `expected`'s kind gives a value, the others nothing.
void ExpectHolds(const PreferenceStore& store, const std::string& key,
                 const std::optional<StoredValue>& expected) {
  SCOPED_TRACE("key '" + key + "'");
  // At most one of these pointers is non-null, and all three are null when the key should be
  // missing. An expected 42 therefore demands 42 from GetInt and nothing from GetString and
  // GetBool, so a store that converted between kinds would fail.
  const int* number = expected ? std::get_if<int>(&*expected) : nullptr;
  const std::string* text = expected ? std::get_if<std::string>(&*expected) : nullptr;
  const bool* flag = expected ? std::get_if<bool>(&*expected) : nullptr;
  EXPECT_EQ(store.HasKey(key), expected.has_value());
  EXPECT_EQ(store.GetInt(key), number ? std::optional<int>(*number) : std::nullopt);
  EXPECT_EQ(store.GetString(key), text ? std::optional<std::string>(*text) : std::nullopt);
  EXPECT_EQ(store.GetBool(key), flag ? std::optional<bool>(*flag) : std::nullopt);
}

// A key named in neither list is not checked, so a case has to mention every key it cares about.
void ExpectContents(const PreferenceStore& store, const Contents& expected,
                    const std::vector<std::string>& missing) {
  for (const auto& [key, value] : expected) ExpectHolds(store, key, value);
  for (const std::string& key : missing) ExpectHolds(store, key, std::nullopt);
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return folder / "prefs.db"; }

  TempFolder folder;
  // Subscribed before the test body runs, so it also catches errors logged while a store is being
  // constructed.
  ErrorCapture log;
};

// --- Values of every kind, read back before saving and from the file after reopening ---

struct ValueCase {
  const char* name;
  StoredValue value;
};

// Inherits the folder and log from the plain fixture and adds only the parameter, which TEST_P
// needs from its fixture class.
class PreferenceStoreValueTest : public PreferenceStoreTest,
                                 public ::testing::WithParamInterface<ValueCase> {};

TEST_P(PreferenceStoreValueTest, ReadsBackAsItsOwnKindOnlyBeforeAndAfterReopening) {
  const StoredValue& value = GetParam().value;
  {
    // The inner scope ends this store's life before the file is opened again, so the second read
    // cannot be answered from its memory.
    PreferenceStore store(File());
    Set(store, "it", value);
    {
      SCOPED_TRACE("pending");
      ExpectHolds(store, "it", value);
    }
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore reopened(File());
  EXPECT_EQ(reopened.State(), OpenState::Opened);
  SCOPED_TRACE("reopened");
  ExpectHolds(reopened, "it", value);
  EXPECT_TRUE(log.errors.empty());
}

// Strings are wrapped in std::string because a bare literal is a char pointer, which some variant
// conversion rules turn into a bool. EmbeddedNul also passes its length of 3, since building from
// the pointer alone would stop at the NUL and keep just "a".
INSTANTIATE_TEST_SUITE_P(
    Kinds, PreferenceStoreValueTest,
    ::testing::Values(ValueCase{"Int", 42}, ValueCase{"Zero", 0},
                      ValueCase{"IntMin", std::numeric_limits<int>::min()},
                      ValueCase{"IntMax", std::numeric_limits<int>::max()},
                      ValueCase{"EmptyString", std::string()},
                      ValueCase{"Polish", std::string("żółw ĄĘ")},
                      // Quotes and SQL in a value must be stored as text, never run.
                      ValueCase{"SqlLookalike", std::string("it's'); DELETE FROM preferences; --")},
                      ValueCase{"EmbeddedNul", std::string("a\0b", 3)}, ValueCase{"True", true},
                      ValueCase{"False", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Sequences of changes: what the store shows before saving and what the file holds ---

struct ChangeCase {
  const char* name;
  // Runs on a store opened from a saved file that holds old = 1 and keep = "kept"; `expected` and
  // `missing` describe the outcome both before and after saving.
  std::function<void(PreferenceStore&)> changes;
  Contents expected;
  std::vector<std::string> missing;
};

class PreferenceStoreChangeTest : public PreferenceStoreTest,
                                  public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PreferenceStoreChangeTest, PendingViewMatchesTheSavedFile) {
  const ChangeCase& change = GetParam();
  {
    // The starting values are saved and this store is closed first, so the changes below meet keys
    // that exist in the file and not merely pending ones.
    PreferenceStore store(File());
    store.SetInt("old", 1);
    store.SetString("keep", "kept");
    ASSERT_TRUE(store.Save());
  }
  {
    PreferenceStore store(File());
    change.changes(store);
    {
      SCOPED_TRACE("pending");
      // The same expectations are used here and after reopening: a pending delete must already
      // hide the saved row, and a pending set must already replace it.
      ExpectContents(store, change.expected, change.missing);
    }
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore reopened(File());
  SCOPED_TRACE("reopened");
  ExpectContents(reopened, change.expected, change.missing);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PreferenceStoreChangeTest,
    ::testing::Values(
        ChangeCase{"SetTwiceKeepsTheLast",
                   [](PreferenceStore& s) {
                     s.SetInt("old", 2);
                     s.SetInt("old", 3);
                   },
                   {{"old", 3}, {"keep", std::string("kept")}},
                   {}},
        ChangeCase{"SetAsAnotherKindReplacesTheKind",
                   [](PreferenceStore& s) { s.SetBool("old", true); },
                   {{"old", true}, {"keep", std::string("kept")}},
                   {}},
        ChangeCase{"DeleteSavedKey",
                   [](PreferenceStore& s) { s.DeleteKey("old"); },
                   {{"keep", std::string("kept")}},
                   {"old"}},
        ChangeCase{"SetThenDelete",
                   [](PreferenceStore& s) {
                     // Set and delete of a key the file never held must cancel out, in the pending
                     // view as well as in the saved file.
                     s.SetInt("new", 5);
                     s.DeleteKey("new");
                   },
                   {{"old", 1}},
                   {"new"}},
        ChangeCase{"DeleteThenSet",
                   [](PreferenceStore& s) {
                     s.DeleteKey("old");
                     s.SetInt("old", 7);
                   },
                   {{"old", 7}},
                   {}},
        ChangeCase{"DeleteAll", [](PreferenceStore& s) { s.DeleteAll(); }, {}, {"old", "keep"}},
        ChangeCase{"SetThenDeleteAll",
                   [](PreferenceStore& s) {
                     s.SetInt("new", 5);
                     s.DeleteAll();
                   },
                   {},
                   {"old", "keep", "new"}},
        ChangeCase{"DeleteAllThenSet",
                   [](PreferenceStore& s) {
                     // Order matters within one batch: the key set after DeleteAll has to survive,
                     // while in the case above the one set before it must vanish.
                     s.DeleteAll();
                     s.SetInt("new", 5);
                   },
                   {{"new", 5}},
                   {"old", "keep"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Saving ---

TEST_F(PreferenceStoreTest, ChangesReachAnotherStoreOnTheSameFileOnlyWhenSaved) {
  PreferenceStore writer(File());
  writer.SetInt("old", 1);
  ASSERT_TRUE(writer.Save());
  // Opened before the second batch and never reopened, so its later answers show whether an open
  // store notices another store's save.
  PreferenceStore reader(File());

  writer.SetInt("Score", 120);
  writer.SetString("Lang", "pl");
  writer.DeleteKey("old");
  ExpectContents(reader, {{"old", 1}}, {"Score", "Lang"});
  // A temporary store opened at this moment sees what the file holds now, independent of anything
  // `reader` might have kept from earlier.
  ExpectContents(PreferenceStore(File()), {{"old", 1}}, {"Score", "Lang"});

  ASSERT_TRUE(writer.Save());
  // The same `reader` object now gives the new values and no longer finds "old".
  ExpectContents(reader, {{"Score", 120}, {"Lang", std::string("pl")}}, {"old"});
  ExpectContents(PreferenceStore(File()), {{"Score", 120}, {"Lang", std::string("pl")}}, {"old"});
}

TEST_F(PreferenceStoreTest, AFailedSaveWritesNothingAndKeepsTheChangesForTheNextTry) {
  PreferenceStore store(File());
  store.SetInt("before", 1);
  ASSERT_TRUE(store.Save());
  // A trigger that refuses one key in the middle of the batch ("a" < "m" < "z").
  RawDatabase raw(File());
  // RAISE(ABORT) makes the insert of "m" fail with the text "refused", which the error message is
  // checked for below. The trigger lives in the file, so it also applies to the store's own
  // connection.
  raw.Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = 'm' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");

  // The batch mixes a delete with inserts, so a save that was not atomic could show up as a lost
  // "before" or a stray "a".
  store.DeleteKey("before");
  store.SetInt("a", 1);
  store.SetInt("m", 2);
  store.SetInt("z", 3);
  PreferenceStore::SaveResult failed = store.Save();
  EXPECT_FALSE(failed);
  EXPECT_NE(failed.error.find(File().string()), std::string::npos) << failed.error;
  EXPECT_NE(failed.error.find("refused"), std::string::npos) << failed.error;
  // The file still holds the state of the first save, while the store that failed goes on showing
  // its pending changes.
  ExpectContents(PreferenceStore(File()), {{"before", 1}}, {"a", "m", "z"});
  ExpectContents(store, {{"a", 1}, {"m", 2}, {"z", 3}}, {"before"});

  raw.Exec("DROP TRIGGER refuse");
  // Nothing is set again before this call: the changes kept from the failed save must be enough to
  // write the whole batch.
  ASSERT_TRUE(store.Save());
  ExpectContents(PreferenceStore(File()), {{"a", 1}, {"m", 2}, {"z", 3}}, {"before"});
}

TEST_F(PreferenceStoreTest, DeleteAllThenSaveLeavesNoRowsInTheFile) {
  {
    PreferenceStore store(File());
    for (int i = 0; i < 50; ++i) store.SetInt("key-" + std::to_string(i), i);
    ASSERT_TRUE(store.Save());
    store.DeleteAll();
    ASSERT_TRUE(store.Save());
  }
  RawDatabase raw(File());
  // Counted in the table itself, because a store could hide leftover rows from its own getters.
  // QueryInt gives -1 when no row comes back, so a failed query cannot pass for an empty table.
  EXPECT_EQ(raw.QueryInt("SELECT count(*) FROM preferences"), 0);
}

// --- Opening ---

struct FreshStartCase {
  const char* name;
  const char* relativePath;
  // Puts a zero-length file at the path first, which must count as a new store and not as a
  // damaged one.
  bool createEmptyFile;
};

class PreferenceStoreFreshStartTest : public PreferenceStoreTest,
                                      public ::testing::WithParamInterface<FreshStartCase> {};

TEST_P(PreferenceStoreFreshStartTest, CreatesAStoreWithoutComplaint) {
  const std::filesystem::path path = folder / GetParam().relativePath;
  if (GetParam().createEmptyFile) WriteBytes(path, "");
  {
    PreferenceStore store(path);
    EXPECT_EQ(store.State(), OpenState::Created);
    store.SetInt("Diamonds", 3);
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore reopened(path);
  EXPECT_EQ(reopened.State(), OpenState::Opened);
  EXPECT_EQ(reopened.GetInt("Diamonds"), 3);
  EXPECT_TRUE(log.errors.empty());
  // Nothing may have been set aside on the way, so no entry beside the store may have "damaged" in
  // its path.
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    EXPECT_EQ(entry.path().string().find("damaged"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, PreferenceStoreFreshStartTest,
                         ::testing::Values(FreshStartCase{"NoFile", "prefs.db", false},
                                           FreshStartCase{"MissingParentFolders",
                                                          "tessaro/deeper/prefs.db", false},
                                           FreshStartCase{"ZeroLengthFile", "prefs.db", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, UnopenableFileKeepsValuesInMemoryAndSaveFailsNamingIt) {
  // A regular file stands where the parent folder should be, so no folder can be created there and
  // no database can be opened below it.
  WriteBytes(folder / "not-a-folder", "x");
  const std::filesystem::path path = folder / "not-a-folder" / "prefs.db";
  PreferenceStore store(path);
  EXPECT_EQ(store.State(), OpenState::Unavailable);
  // An assertion and not an expectation, because the next line indexes the first error.
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find(path.string()), std::string::npos) << log.errors[0];

  store.SetInt("Score", 5);
  EXPECT_EQ(store.GetInt("Score"), 5);
  PreferenceStore::SaveResult result = store.Save();
  EXPECT_FALSE(result);
  EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
  // The failed save must not drop the value, which now exists only in memory.
  EXPECT_EQ(store.GetInt("Score"), 5);
}

// --- Damaged files ---

struct DamageCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> damage;
};

// The bytes follow a fixed formula, so every run gets the same file. It begins 7, 138, 13, which
// cannot be mistaken for the text "SQLite format 3" that opens a real database.
void WriteGarbage(const std::filesystem::path& path) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) % 256));
  WriteBytes(path, bytes);
}

// A perfectly readable SQLite file that has no preferences table, so being able to open it is not
// enough for the store to accept it.
void WriteOtherProgramsDatabase(const std::filesystem::path& path) {
  RawDatabase raw(path);
  raw.Exec("CREATE TABLE scores (player TEXT, points INTEGER)");
  raw.Exec("INSERT INTO scores VALUES ('ola', 10)");
}

// Our header fields, but a preferences table of another shape.
void WriteWrongColumns(const std::filesystem::path& path) {
  { PreferenceStore created(path); }
  // Constructing the store was enough to create the table, without a save; otherwise the DROP
  // below would report an error. That store is closed before this connection changes the schema.
  RawDatabase raw(path);
  raw.Exec("DROP TABLE preferences");
  raw.Exec("CREATE TABLE preferences (name TEXT PRIMARY KEY, data BLOB)");
}

void WriteMissingTable(const std::filesystem::path& path) {
  { PreferenceStore created(path); }
  RawDatabase raw(path);
  raw.Exec("DROP TABLE preferences");
}

void WriteUnknownVersion(const std::filesystem::path& path) {
  { PreferenceStore created(path); }
  RawDatabase raw(path);
  // The table stays intact and only the version number differs, so this case fails unless the
  // store checks the version itself.
  raw.Exec("PRAGMA user_version = 99");
}

// A real preferences file whose table pages were overwritten past the file header.
void WriteCorruptPages(const std::filesystem::path& path) {
  {
    PreferenceStore store(path);
    // 600 values of 41 characters come to 24,600 bytes before keys and overhead, well over the
    // 12,288 bytes the overwriting below needs.
    for (int i = 0; i < 600; ++i) {
      store.SetString("key-" + std::to_string(i), "a value long enough to fill several pages");
    }
    ASSERT_TRUE(store.Save());
  }  // the last connection folds the log back into the file
  std::string bytes = ReadBytes(path);
  // Keeps the loop below inside the string. A failed assertion returns only from this helper, so
  // the test calling it has to check for the failure itself.
  ASSERT_GT(bytes.size(), 3 * 4096u);
  // Overwrites bytes 4096 to 12287 and leaves the first 4096 alone, so the file still starts with
  // a valid header and the damage lies deeper.
  for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 37);
  WriteBytes(path, bytes);
}

void WriteTruncatedHeader(const std::filesystem::path& path) {
  // The explicit length of 20 keeps the embedded NULs: 16 bytes of SQLite's opening text and 4
  // more, far short of the 100-byte header.
  WriteBytes(path, std::string("SQLite format 3\0\x10\x00\x01\x01", 20));
}

class PreferenceStoreDamageTest : public PreferenceStoreTest,
                                  public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PreferenceStoreDamageTest, IsSetAsideWithAnErrorAndTheStoreStartsEmpty) {
  GetParam().damage(File());
  // A fatal failure inside the damage function does not end this test, so it stops here instead of
  // checking a file that was never damaged as intended.
  if (HasFatalFailure()) return;
  // Read before any store opens the damaged file, to compare with the set-aside copy byte for
  // byte.
  const std::string damagedBytes = ReadBytes(File());
  // Damage functions may open stores of their own, so the log is emptied to make the count below
  // cover the recovery alone.
  log.errors.clear();

  {
    PreferenceStore store(File());
    EXPECT_EQ(store.State(), OpenState::Recovered);
    const std::filesystem::path aside = store.SetAsidePath();
    EXPECT_EQ(aside.parent_path(), File().parent_path());
    // rfind with position 0 can match only at the start, which makes this a test of the prefix;
    // the rest of the name is left open.
    EXPECT_EQ(aside.filename().string().rfind("prefs.db.damaged-", 0), 0u) << aside;
    EXPECT_EQ(ReadBytes(aside), damagedBytes);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(File().string()), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(aside.string()), std::string::npos) << log.errors[0];

    // In the CorruptPages case this key was saved before the damage, so it also shows that no old
    // values are carried over.
    ExpectHolds(store, "key-1", std::nullopt);
    store.SetInt("Highscore", 77);
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore reopened(File());
  EXPECT_EQ(reopened.State(), OpenState::Opened);
  EXPECT_EQ(reopened.GetInt("Highscore"), 77);
  // Still the single error from the recovery: opening the replacement file logged nothing more.
  EXPECT_EQ(log.errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, PreferenceStoreDamageTest,
                         ::testing::Values(DamageCase{"GarbageBytes", WriteGarbage},
                                           DamageCase{"TruncatedHeader", WriteTruncatedHeader},
                                           DamageCase{"CorruptPages", WriteCorruptPages},
                                           DamageCase{"OtherProgramsDatabase",
                                                      WriteOtherProgramsDatabase},
                                           DamageCase{"WrongColumns", WriteWrongColumns},
                                           DamageCase{"MissingTable", WriteMissingTable},
                                           DamageCase{"UnknownVersion", WriteUnknownVersion}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, TwoDamagedFilesInARowAreBothKept) {
  WriteBytes(File(), "first damaged file");
  std::filesystem::path firstAside;
  {
    PreferenceStore store(File());
    ASSERT_EQ(store.State(), OpenState::Recovered);
    firstAside = store.SetAsidePath();
  }
  // Overwrites the fresh store that the first recovery left at the same path, forcing a second
  // recovery in the same folder.
  WriteBytes(File(), "second damaged file");
  PreferenceStore store(File());
  ASSERT_EQ(store.State(), OpenState::Recovered);
  // The two names must differ, or the second file would replace the first; the contents are then
  // compared to show that both survived.
  EXPECT_NE(store.SetAsidePath(), firstAside);
  EXPECT_EQ(ReadBytes(firstAside), "first damaged file");
  EXPECT_EQ(ReadBytes(store.SetAsidePath()), "second damaged file");
  EXPECT_EQ(log.errors.size(), 2u);
}

// --- The game's store ---

TEST_F(PreferenceStoreTest, DefaultStoreOpensInTheDataFolderAsItIsWhenFirstUsed) {
  engine::Paths::SetPersistentDataPath(folder / "first");
  // Drops any default store an earlier test left behind, so the next Default() call opens one in
  // the folder set above.
  PreferenceStore::SetDefault(nullptr);
  PreferenceStore::Default().SetInt("Version", 4);
  ASSERT_TRUE(PreferenceStore::Default().Save());
  EXPECT_EQ(PreferenceStore::Default().Path(), folder / "first" / "prefs.db");

  engine::Paths::SetPersistentDataPath(folder / "second");
  // The open default keeps its file although the data folder has changed; the new folder counts
  // only once the default has been dropped and opened again.
  EXPECT_EQ(PreferenceStore::Default().Path(), folder / "first" / "prefs.db");
  PreferenceStore::SetDefault(nullptr);
  EXPECT_EQ(PreferenceStore::Default().Path(), folder / "second" / "prefs.db");
  EXPECT_FALSE(PreferenceStore::Default().HasKey("Version"));

  // Default store and data folder are shared by the whole process, so both are reset before later
  // tests run.
  PreferenceStore::SetDefault(nullptr);
  engine::Paths::SetPersistentDataPath({});
  // The value saved through the first default is still in its file, untouched by the move to the
  // second folder.
  EXPECT_EQ(PreferenceStore(folder / "first" / "prefs.db").GetInt("Version"), 4);
}

}  // namespace
