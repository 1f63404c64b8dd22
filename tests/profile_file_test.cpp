/*
 * Checks ProfileFile on real files in temporary folders: what it reads from odd texts, the exact
 * bytes it writes, and how it treats links, permissions, owners and folders. Tables of cases drive
 * the reading, writing and path suites, while the single tests set up situations a table cannot
 * hold. Files are mostly prepared and checked with the support helpers rather than ProfileFile
 * itself, so a mistake shared by its reader and writer still shows. Some tests need root and one
 * needs an ordinary user; they skip themselves otherwise. The umask and the environment belong to
 * the whole process, so tests that change them put them back.
 */
#include "platform/profile_file.h"
#include "platform/file_store.h"
#include "tests/support/temp_dir.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using platform::ProfileFile;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using testing_support::entriesOf;

// The umask can only be read by setting it, so it is 0 for a moment and then restored. That holds
// for the whole process: no other thread may be creating files meanwhile.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type, so the
    // result compares directly with a mode such as 0640.
    return st.st_mode & 07777;
}

// No case stores this text, so getting it back proves that the default was used, not an empty or
// stored value.
const std::string kDefault = "<def>";

// Names each generated test after its case. GoogleTest accepts only letters, digits and
// underscores there and wants each name once per suite, so the tables' name fields must keep to
// that.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

struct ReadCase {
    const char* name;
    // A std::string rather than a pointer, because some cases hold NUL bytes; their literals need
    // the s suffix, or they would end at the first NUL.
    std::string text;
    std::string section;
    std::string key;
    std::string expected;
};

class ProfileReadTest : public testing::TestWithParam<ReadCase> {};

// Every case gets a fresh folder, so nothing an earlier case wrote can be read by mistake.
TEST_P(ProfileReadTest, ReadsTheValue) {
    const ReadCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string path = dir / "brindlow.ini";
    testing_support::writeAll(path, c.text);
    EXPECT_EQ(ProfileFile(path).getString(c.section, c.key, kDefault), c.expected);
}

// The first match decides: with [a] and a later [A], only the first is searched, so y in the
// second gives the default. A key that is there with no value gives an empty string; only a
// missing one gives the default. A header runs to the last bracket on its line, so "[a] b] ; note"
// names the section "a] b". One pair of matching quotes is taken off, turning ""q"" into "q". Case
// is ignored for ASCII letters only. Names asked for are cut at a NUL and trimmed before they are
// compared.
const ReadCase kReadCases[] = {
    {"Lf", "[game]\nuser=ANN\nhigh=12\n", "game", "high", "12"},
    {"CrLf", "[game]\r\nuser=ANN\r\nhigh=12\r\n", "game", "high", "12"},
    {"CrOnly", "[game]\ruser=ANN\rhigh=12\r", "game", "high", "12"},
    {"MixedLineEnds", "[a]\r\nx=1\ry=2\nz=3", "a", "z", "3"},
    {"ByteOrderMark", "\xEF\xBB\xBF[game]\r\nhigh=7\r\n", "game", "high", "7"},
    {"CommentIsNoKey", "[game]\n;high=5\n", "game", "high", kDefault},
    {"IndentedComment", "[game]\n  ; high=5\nhigh=6\n", "game", "high", "6"},
    {"CommentedSectionIsNoSection", ";[game]\nhigh=5\n", "game", "high", kDefault},
    {"FirstSectionWins", "[a]\nx=1\n[A]\nx=2\ny=3\n", "a", "x", "1"},
    {"LaterDuplicateSectionIgnored", "[a]\nx=1\n[A]\nx=2\ny=3\n", "a", "y", kDefault},
    {"FirstKeyWins", "[a]\nx=1\nX=2\n", "a", "x", "1"},
    {"DoubleQuotesStripped", "[a]\nx=\" padded \"\n", "a", "x", " padded "},
    {"SingleQuotesStripped", "[a]\nx='q'\n", "a", "x", "q"},
    {"OnlyOnePairStripped", "[a]\nx=\"\"q\"\"\n", "a", "x", "\"q\""},
    {"MismatchedQuotesKept", "[a]\nx=\"q'\n", "a", "x", "\"q'"},
    {"LoneQuoteKept", "[a]\nx=\"\n", "a", "x", "\""},
    {"BlanksTrimmed", "[a]\n \t x \t= \t4 2 \t\n", "a", "x", "4 2"},
    {"SectionBlanksTrimmed", "  [ \tgame\t ]  \nhigh=3\n", "game", "high", "3"},
    {"BracketInSectionName", "[A]B]\nx=1\n", "A]B", "x", "1"},
    {"TextAfterLastBracketIgnored", "[a] b] ; note\nx=1\n", "a] b", "x", "1"},
    {"BracketWithoutCloseIsNoHeader", "[a]\n[broken\nx=1\n", "a", "x", "1"},
    {"AsciiCaseIgnored", "[GaMe]\nHIGH=9\n", "gAmE", "high", "9"},
    {"AccentsNotFolded", "[\xC3\x89LODIE]\ngames=3\n", "\xC3\xA9lodie", "games", kDefault},
    {"AccentsMatchThemselves", "[\xC3\x89LODIE]\ngames=3\n", "\xC3\x89lodie", "games", "3"},
    {"LineWithoutEqualsIsNoKey", "[a]\nx\nx=2\n", "a", "x", "2"},
    {"KeyBeforeAnySectionIgnored", "x=1\n[a]\n", "a", "x", kDefault},
    {"KeysStopAtNextSection", "[a]\n[b]\nx=1\n", "a", "x", kDefault},
    {"ValueMayHoldEquals", "[a]\nx=1=2\n", "a", "x", "1=2"},
    {"EmptyValueIsNoDefault", "[a]\nx=\n", "a", "x", ""},
    {"EmptySectionName", "[game]\nx=1\n[]\ngames=4\n", "", "games", "4"},
    {"MissingSection", "[game]\nx=1\n", "other", "x", kDefault},
    {"MissingKey", "[game]\nx=1\n", "game", "y", kDefault},
    {"EmptyFile", "", "game", "x", kDefault},
    {"AskedNameLineEndsAreBlanks", "[A B]\nx=1\n", "A\nB", "x", "1"},
    {"AskedNameCutAtNul", "[game]\nhigh=1\n", "game\0junk"s, "high\0"s, "1"},
    {"AskedNameBlanksIgnored", "[game]\nhigh=1\n", " game ", "\thigh", "1"},
    {"StoredValueCutAtNul", "[a]\nx=ab\0cd\n"s, "a", "x", "ab"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileReadTest, testing::ValuesIn(kReadCases), caseName<ReadCase>);

struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file yet
    std::string section;
    std::string key;
    std::string value;
    // The whole file, so a byte changed anywhere else fails the case too.
    std::string after;
};

class ProfileWriteTest : public testing::TestWithParam<WriteCase> {};

// Compares raw bytes instead of asking getString, which would not notice a lost comment, another
// line end or a moved key.
TEST_P(ProfileWriteTest, WritesTheBytes) {
    const WriteCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string path = dir / "brindlow.ini";
    if (c.before) {
        testing_support::writeAll(path, *c.before);
    }
    ASSERT_TRUE(ProfileFile(path).writeString(c.section, c.key, c.value));
    EXPECT_EQ(testing_support::readAll(path), c.after);
}

// A file's own line ends are kept for new lines; one without any gets CRLF, as the lone "[game]"
// does. Replacing keeps everything up to the equals sign and drops the rest of the line: "  High =
// 1 ; x" becomes "  High =5". A new key goes after the section's last key, or after its header,
// ahead of blank lines and comments. Line ends inside names and values turn into blanks, so a
// value cannot start a section of its own. Values that reading would trim or unquote are written
// in double quotes.
const WriteCase kWriteCases[] = {
    {"NewFileUsesCrLf", std::nullopt, "game", "high", "5", "[game]\r\nhigh=5\r\n"},
    {"ReplaceLf", "[game]\nhigh=1\nname=X\n", "game", "high", "25", "[game]\nhigh=25\nname=X\n"},
    {"ReplaceCrLf", "[game]\r\nhigh=1\r\n", "GAME", "HIGH", "2", "[game]\r\nhigh=2\r\n"},
    {"ReplaceCrOnly", "[game]\rhigh=1\rname=X\r", "game", "high", "2", "[game]\rhigh=2\rname=X\r"},
    {"ReplaceKeepsStoredKeySpelling", "[GAME]\n  High = 1 ; x\n", "game", "high", "5",
     "[GAME]\n  High =5\n"},
    {"ReplaceLastLineWithoutLineEnd", "[game]\nhigh=1", "game", "high", "2", "[game]\nhigh=2"},
    {"ReplaceFirstDuplicateKey", "[a]\nx=1\nx=2\n", "a", "x", "3", "[a]\nx=3\nx=2\n"},
    {"ReplaceInFirstDuplicateSection", "[a]\nx=1\n[A]\nx=2\n", "a", "x", "3",
     "[a]\nx=3\n[A]\nx=2\n"},
    {"AppendKeyBeforeBlanksAndComments", "[game]\nhigh=1\n\n; players\n[BOB]\ngames=2\n", "game",
     "name", "BOB", "[game]\nhigh=1\nname=BOB\n\n; players\n[BOB]\ngames=2\n"},
    {"AppendKeyAfterHeaderOnly", "[game]\r\n\r\n[x]\r\n", "game", "high", "1",
     "[game]\r\nhigh=1\r\n\r\n[x]\r\n"},
    {"CommentedKeyStaysAComment", "[game]\n;high=1\n", "game", "high", "2",
     "[game]\nhigh=2\n;high=1\n"},
    {"AppendKeyToLastLineWithoutLineEnd", "[a]\nx=1\n[b]\ny=2", "b", "z", "3",
     "[a]\nx=1\n[b]\ny=2\nz=3\n"},
    {"AppendKeyToLoneHeader", "[game]", "game", "high", "1", "[game]\r\nhigh=1\r\n"},
    {"AppendSectionAfterLineEnd", "[a]\r\nx=1\r\n", "b", "y", "2", "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
    {"AppendSectionWithoutFinalLineEnd", "[a]\nx=1", "b", "y", "2", "[a]\nx=1\n[b]\ny=2\n"},
    {"AppendSectionKeepsCrStyle", "[a]\rx=1", "b", "y", "2", "[a]\rx=1\r[b]\ry=2\r"},
    {"KeepsCommentsAndUnknownKeys", ";top\n[game]\n; c\nfoo = bar\nhigh=1\n\n[z]\nq\n", "game",
     "high", "2", ";top\n[game]\n; c\nfoo = bar\nhigh=2\n\n[z]\nq\n"},
    {"KeepsByteOrderMark", "\xEF\xBB\xBF[game]\r\nhigh=1\r\n", "game", "high", "2",
     "\xEF\xBB\xBF[game]\r\nhigh=2\r\n"},
    {"ByteOrderMarkOnly", "\xEF\xBB\xBF", "game", "high", "2", "\xEF\xBB\xBF[game]\r\nhigh=2\r\n"},
    {"LineEndsInNamesBecomeBlanks", "[game]\n", "A\r\nB", "games\n", "1\r[game]\nhigh=999",
     "[game]\n[A  B]\ngames=1 [game] high=999\n"},
    {"NulCutsNames", std::nullopt, "BOB\0[x]"s, "games\0=9"s, "7\0\n8"s, "[BOB]\r\ngames=7\r\n"},
    {"NameBlanksTrimmedValueBlanksQuoted", std::nullopt, "  BOB\t", " games ", " 4 ",
     "[BOB]\r\ngames=\" 4 \"\r\n"},
    {"QuotedValueQuotedAgain", std::nullopt, "game", "user", "'bob'",
     "[game]\r\nuser=\"'bob'\"\r\n"},
    {"EmptySectionName", std::nullopt, "", "games", "3", "[]\r\ngames=3\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWriteTest, testing::ValuesIn(kWriteCases),
                         caseName<WriteCase>);

// Each name serves as section and as value, since both must survive. All are written into one file
// before any is read, so a name that damaged another's section would be caught.
TEST(ProfileFileTest, PlayerNamesRoundTrip) {
    struct Case {
        std::string written;
        // What the name becomes once line ends are blanks and a NUL has cut it.
        std::string readBack;
    };
    const std::vector<Case> cases = {
        {"ANN", "ANN"},
        {"A]B", "A]B"},
        {"[X]", "[X]"},
        {";NOT A COMMENT", ";NOT A COMMENT"},
        {"X=Y", "X=Y"},
        {"\xC3\x89LODIE", "\xC3\x89LODIE"},
        {"", ""},
        {"TWO\nLINES", "TWO LINES"},
        {"CUT\0OFF"s, "CUT"},
        {"'QUOTED'", "'QUOTED'"},
        {"\"Q\"", "\"Q\""},
    };
    testing_support::TempDir dir;
    ProfileFile file(dir / "brindlow.ini");
    for (const Case& c : cases) {
        ASSERT_TRUE(file.writeString(c.written, "name", c.written)) << c.readBack;
    }
    for (const Case& c : cases) {
        EXPECT_EQ(file.getString(c.written, "name", kDefault), c.readBack);
        // The cleaned name has to find the same section as the one first written, or a player
        // would lose the entry after a reload.
        EXPECT_EQ(file.getString(c.readBack, "name", kDefault), c.readBack);
    }
}

TEST(ProfileFileTest, ReadsAtMost1023Characters) {
    testing_support::TempDir dir;
    const std::string path = dir / "brindlow.ini";
    // Well past the limit, so the cut is certain; the value called exact sits right on it and must
    // come back whole.
    const std::string ascii(1500, 'a');
    // A two-byte letter straddling the limit is dropped whole.
    const std::string accented = std::string(1022, 'b') + "\xC3\xA9" + "c";
    testing_support::writeAll(path, "[a]\nlong=" + ascii + "\nexact=" + std::string(1023, 'e') +
                                        "\naccented=" + accented + "\n");
    const ProfileFile file(path);
    EXPECT_EQ(file.getString("a", "long", ""), std::string(1023, 'a'));
    EXPECT_EQ(file.getString("a", "exact", ""), std::string(1023, 'e'));
    // The limit counts bytes: 1022 letters and the two bytes of the accented one make 1024, one
    // too many. The c after it does not move up into the free place.
    EXPECT_EQ(file.getString("a", "accented", ""), std::string(1022, 'b'));
}

// No file, a folder, and a path that runs through a plain file all give the default instead of an
// error.
TEST(ProfileFileTest, UnreadableFilesReadAsMissing) {
    testing_support::TempDir dir;
    fs::create_directory(dir / "folder.ini");
    testing_support::writeAll(dir / "plain", "x");
    EXPECT_EQ(ProfileFile(dir / "none.ini").getString("a", "x", kDefault), kDefault);
    EXPECT_EQ(ProfileFile(dir / "folder.ini").getString("a", "x", kDefault), kDefault);
    EXPECT_EQ(ProfileFile(dir / "plain/sub.ini").getString("a", "x", kDefault), kDefault);
    // Reading must not create the file it looked for.
    EXPECT_FALSE(fs::exists(dir / "none.ini"));
}

TEST(ProfileFileTest, SurvivesGarbageAndHugeFiles) {
    testing_support::TempDir dir;
    const std::string path = dir / "brindlow.ini";
    ProfileFile file(path);

    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::string garbage(1 << 16, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random() & 0xFF);
    }
    testing_support::writeAll(path, garbage);
    // The result is ignored on purpose: the call only has to come back from such input.
    file.getString("game", "high", kDefault);
    ASSERT_TRUE(file.writeString("game", "high", "1"));
    EXPECT_EQ(file.getString("game", "high", kDefault), "1");
    // The new section is added behind the garbage, which stays as it was byte for byte.
    EXPECT_EQ(testing_support::readAll(path).substr(0, garbage.size()), garbage);

    // UTF-16 with its mark, as Windows writes it, is read as text.
    testing_support::writeAll(path, "\xFF\xFE[\0g\0]\0\r\0\n\0x\0=\0001\0"s);
    // In the text just written, \0001 is a NUL followed by the digit 1, because an octal escape
    // takes at most three digits.
    EXPECT_EQ(file.getString("g", "x", kDefault), "1");

    // One enormous line, then a real section: still a statistics file up to
    // the size limit; past it, no file of ours, so it is neither read nor
    // ever rewritten.
    for (const bool tooLarge : {false, true}) {
        SCOPED_TRACE(tooLarge ? "too large" : "large");
        const std::string tail = "\n[game]\nhigh=42\n";
        // Fills up to exactly kMaxProfileFileSize, tail included, or to one byte more, so both
        // sides of the limit are tried.
        std::string huge(platform::kMaxProfileFileSize - tail.size() + (tooLarge ? 1 : 0), 'z');
        huge += tail;
        testing_support::writeAll(path, huge);
        huge.clear();
        EXPECT_EQ(file.getString("game", "high", kDefault), tooLarge ? kDefault : "42");
        // The new value is as long as the old one, so a successful save leaves the file at the
        // limit and the size check below holds in both rounds.
        const platform::WriteStatus status = file.writeString("game", "high", "43");
        EXPECT_EQ(status.ok, !tooLarge) << status.reason;
        EXPECT_EQ(file.getString("game", "high", kDefault), tooLarge ? kDefault : "43");
        EXPECT_EQ(fs::file_size(path), platform::kMaxProfileFileSize + (tooLarge ? 1 : 0));
        if (tooLarge) {
            EXPECT_EQ(status.reason, "File too large");
        }
    }
}

TEST(ProfileFileTest, CreatesTheFolders) {
    testing_support::TempDir dir;
    const std::string path = dir / "a/b/c/brindlow.ini";
    ASSERT_TRUE(ProfileFile(path).writeString("game", "user", "ANN"));
    EXPECT_EQ(testing_support::readAll(path), "[game]\r\nuser=ANN\r\n");
    // Folders start from 0755 and files from 0666, less the umask: 022 gives 0755 and 0644, 077
    // gives 0700 and 0600.
    EXPECT_EQ(modeOf(dir / "a/b"), 0755 & ~currentUmask());
    EXPECT_EQ(modeOf(path), 0666 & ~currentUmask());
    // No temporary file may stay behind beside the new one.
    EXPECT_EQ(entriesOf(dir / "a/b/c"), std::vector<std::string>{"brindlow.ini"});
}

TEST(ProfileFileTest, KeepsPermissionBits) {
    testing_support::TempDir dir;
    const std::string path = dir / "brindlow.ini";
    // Every mode here lets the owner write, because a file without that bit is refused. With the
    // common umask 022 a new file would get 0644, so none of these could come about by chance.
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}}) {
        testing_support::writeAll(path, "[game]\nhigh=1\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(ProfileFile(path).writeString("game", "high", "2"));
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(testing_support::readAll(path), "[game]\nhigh=2\n");
    }
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
}

TEST(ProfileFileTest, FollowsSymbolicLinks) {
    testing_support::TempDir dir;
    fs::create_directory(dir / "real");
    fs::create_directory(dir / "links");
    testing_support::writeAll(dir / "real/stats.ini", "[game]\nhigh=1\n");
    // A relative link, resolved against the link's own folder.
    fs::create_symlink("../real/stats.ini", dir / "links/brindlow.ini");
    ASSERT_TRUE(ProfileFile(dir / "links/brindlow.ini").writeString("game", "high", "2"));
    // The save has to reach the file behind the link; replacing the link itself would leave the
    // real statistics stale.
    EXPECT_TRUE(fs::is_symlink(dir / "links/brindlow.ini"));
    EXPECT_EQ(testing_support::readAll(dir / "real/stats.ini"), "[game]\nhigh=2\n");

    // A dangling link: the file it names is created, in a new folder too.
    fs::create_symlink(dir / "new/made.ini", dir / "links/dangling.ini");
    ASSERT_TRUE(ProfileFile(dir / "links/dangling.ini").writeString("game", "high", "3"));
    EXPECT_TRUE(fs::is_symlink(dir / "links/dangling.ini"));
    EXPECT_EQ(testing_support::readAll(dir / "new/made.ini"), "[game]\r\nhigh=3\r\n");
    EXPECT_EQ(ProfileFile(dir / "links/dangling.ini").getString("game", "high", ""), "3");

    // Both folders are listed because a leftover could lie beside the link as well as beside its
    // target.
    EXPECT_EQ(entriesOf(dir / "real"), std::vector<std::string>{"stats.ini"});
    EXPECT_EQ(entriesOf(dir / "links"), (std::vector<std::string>{"brindlow.ini", "dangling.ini"}));
}

TEST(ProfileFileTest, FailsWithoutTouchingAnything) {
    testing_support::TempDir dir;
    testing_support::writeAll(dir / "plain", "not a folder");
    fs::create_directory(dir / "folder.ini");
    fs::create_symlink("loop.ini", dir / "loop.ini");
    const std::vector<std::string> paths = {
        dir / "plain/brindlow.ini",      // a folder on the way is a file
        dir / "plain/sub/brindlow.ini",  // so no folder can be made there
        dir / "folder.ini",              // the target is a folder
        dir / "loop.ini",                // a link to itself
        dir / "missing/",                // no file name at all
    };
    // Each path fails for a different reason, and the checks after the loop make sure that none of
    // the attempts left a trace.
    for (const std::string& path : paths) {
        EXPECT_FALSE(ProfileFile(path).writeString("game", "high", "1")) << path;
    }
    EXPECT_EQ(testing_support::readAll(dir / "plain"), "not a folder");
    EXPECT_TRUE(fs::is_empty(dir / "folder.ini"));
    // There is no folder called missing: a path without a file name is refused before its folder
    // is made, although a save otherwise creates the folders it lacks.
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"folder.ini", "loop.ini", "plain"}));
}

// Where no file can be made, a writable file is written in place; nothing
// is ever made there, and a file that cannot be read is never replaced.
TEST(ProfileFileTest, ReadOnlyFolderWritesItsFileInPlace) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "running as root, which writes into read-only folders anyway";
    }
    testing_support::TempDir dir;
    fs::create_directory(dir / "locked");
    const std::string path = dir / "locked/brindlow.ini";
    testing_support::writeAll(path, "[game]\r\nhigh=1\r\n; note\r\n");
    // Without the write bit on the folder no entry can be added or replaced in it, while the file
    // inside can still be opened for writing.
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    ProfileFile file(path);
    EXPECT_TRUE(file.writeString("game", "high", "2"));
    // The first save replaces a value of the same length, this one makes the file longer; both
    // have to work in place.
    EXPECT_TRUE(file.writeString("other", "x", "1"));
    const std::string now = "[game]\r\nhigh=2\r\n; note\r\n[other]\r\nx=1\r\n";
    EXPECT_EQ(testing_support::readAll(path), now);
    // A file that does not exist yet cannot be written in place, so here the save must fail and
    // give the system's reason.
    const platform::WriteStatus status =
        ProfileFile(dir / "locked/new.ini").writeString("game", "high", "1");
    EXPECT_FALSE(status);
    EXPECT_EQ(status.reason, "Permission denied");
    EXPECT_EQ(entriesOf(dir / "locked"), std::vector<std::string>{"brindlow.ini"});

    // The folder is writable again, so replacing the file would now be possible. With mode 0200 it
    // can be written but not read, and a save that went ahead would lose the contents it could not
    // see.
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    EXPECT_EQ(file.getString("game", "high", kDefault), kDefault);
    EXPECT_FALSE(file.writeString("game", "high", "3"));
    // Readable again, so that the check can prove the refused save changed nothing.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(testing_support::readAll(path), now);
}

struct PathCase {
    const char* name;
    // Here and for home, nullopt leaves the variable unset and "" sets it to nothing; the two are
    // separate cases.
    std::optional<std::string> configHome;
    std::optional<std::string> home;
    std::string expected;  // "<pw>" stands for the user database's home folder
};

class StatisticsPathTest : public testing::TestWithParam<PathCase> {
  protected:
    // Copies the values, because the pointer getenv returns may stop being valid once the variable
    // is changed. An unset variable is kept as nullopt, so that TearDown unsets it again instead
    // of leaving it empty.
    void SetUp() override {
        for (const char* var : {"XDG_CONFIG_HOME", "HOME"}) {
            const char* value = std::getenv(var);
            saved_.emplace_back(var, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [var, value] : saved_) {
            set(var, value);
        }
    }
    static void set(const char* var, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(var, value->c_str(), 1);
        } else {
            ::unsetenv(var);
        }
    }

  private:
    // The names are string literals, so keeping bare pointers to them is fine.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_P(StatisticsPathTest, PicksTheFolder) {
    const PathCase& c = GetParam();
    set("XDG_CONFIG_HOME", c.configHome);
    set("HOME", c.home);
    std::string expected = c.expected;
    // Only the marker's four characters are replaced, so "<pw>/.config" becomes the home folder
    // from the user database followed by "/.config". It is looked up at run time because it
    // depends on who runs the tests.
    if (expected.starts_with("<pw>")) {
        const passwd* user = ::getpwuid(::getuid());
        ASSERT_NE(user, nullptr);
        expected.replace(0, 4, user->pw_dir);
    }
    EXPECT_EQ(platform::statisticsFilePath(), expected);
}

// XDG_CONFIG_HOME counts only when it is an absolute path; then HOME, under the same condition,
// with .config added; then the user database. Empty and relative values are passed over as if
// unset.
const PathCase kPathCases[] = {
    {"ConfigHome", "/cfg", "/home/ann", "/cfg/brindlow/brindlow.ini"},
    {"EmptyConfigHome", "", "/home/ann", "/home/ann/.config/brindlow/brindlow.ini"},
    {"RelativeConfigHome", "cfg", "/home/ann", "/home/ann/.config/brindlow/brindlow.ini"},
    {"NoConfigHome", std::nullopt, "/home/ann", "/home/ann/.config/brindlow/brindlow.ini"},
    {"NoHome", std::nullopt, std::nullopt, "<pw>/.config/brindlow/brindlow.ini"},
    {"EmptyHome", std::nullopt, "", "<pw>/.config/brindlow/brindlow.ini"},
    {"RelativeHome", std::nullopt, "ann", "<pw>/.config/brindlow/brindlow.ini"},
    {"BothRelative", "./cfg", "home/ann", "<pw>/.config/brindlow/brindlow.ini"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StatisticsPathTest, testing::ValuesIn(kPathCases),
                         caseName<PathCase>);

}  // namespace

namespace {

TEST(ProfileFileTest, KeepsOwnerAndGroupAndHonoursMissingWriteBitsEvenForRoot) {
    testing_support::TempDir dir;
    const std::string path = dir / "brindlow.ini";
    testing_support::writeAll(path, "[game]\nhigh=1\n");
    // Only root can give a file away, so an ordinary user goes straight on to the check of the
    // write bits.
    if (::geteuid() == 0) {
        // Root saving another player's file leaves it theirs.
        constexpr uid_t kNobody = 65534;
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        ASSERT_TRUE(ProfileFile(path).writeString("game", "high", "2"));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, kNobody);
        EXPECT_EQ(testing_support::readAll(path), "[game]\nhigh=2\n");
    }
    // The kernel lets root write despite mode 0444, so the refusal has to come from writeString
    // looking at the mode itself.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const platform::WriteStatus status = ProfileFile(path).writeString("game", "high", "3");
    EXPECT_FALSE(status);
    EXPECT_EQ(status.reason, "Permission denied");
    // The stored score is 2 after root's part and 1 without it, so the checks ask only that a
    // score is still there and that it is not the refused 3.
    EXPECT_NE(testing_support::readAll(path).find("high="), std::string::npos);
    EXPECT_EQ(testing_support::readAll(path).find("high=3"), std::string::npos);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"brindlow.ini"});
}

}  // namespace

// Root running the game with another user's home (sudo -E, a root shell
// with HOME left as it was), that user being nobody here.
namespace {

// Plain numbers are enough: chown, setuid and setgid do not need an account with that id.
constexpr uid_t kPlayer = 65534;
constexpr gid_t kPlayerGroup = 65534;

// A home folder of the player's inside a fresh folder the player may enter.
struct PlayerHome {
    testing_support::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string home = dir / "home";
    PlayerHome() {
        // Mode 0755 lets the player pass through to the home folder, while only the owner of this
        // one can add to it.
        EXPECT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        fs::create_directory(home);
        EXPECT_EQ(::chown(home.c_str(), kPlayer, kPlayerGroup), 0);
    }
    // Neither .config nor brindlow exists at first, so the first save has to make both.
    std::string statistics() const { return home + "/.config/brindlow/brindlow.ini"; }
};

// Runs save as the player, in a child process: true when it went through.
bool savesAsPlayer(const std::string& path, const std::string& value) {
    // Empties the output buffers before the fork, or the child would carry a copy of the parent's
    // pending output.
    std::fflush(nullptr);
    // Giving up root cannot be undone, so it happens in a child and the test itself stays root.
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: once setuid has succeeded, the process may no longer change its
        // groups. If a step fails, the later ones are skipped and nothing is saved, since a save
        // made as root would prove nothing.
        const bool dropped =
            ::setgroups(0, nullptr) == 0 && ::setgid(kPlayerGroup) == 0 && ::setuid(kPlayer) == 0;
        const platform::WriteStatus status =
            dropped ? ProfileFile(path).writeString("game", "high", value)
                    : platform::WriteStatus{false, "could not become the player"};
        if (!status) {
            // The exit status says only whether the save worked, so the reason is printed here.
            std::fprintf(stderr, "save as the player: %s\n", status.reason.c_str());
        }
        ::_exit(status ? 0 : 1);
    }
    // A failed fork, a failed wait and a child killed by a signal all count as a failed save. The
    // child leaves through _exit, so it never runs the parent's cleanup, which would include the
    // temporary folder's.
    int status = -1;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST(SharedHomeTest, WhatRootMakesInThePlayersHomeIsThePlayers) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root";
    }
    PlayerHome player;
    const mode_t mask = ::umask(077);  // root's own umask, as root's shells often set
    const platform::WriteStatus status =
        ProfileFile(player.statistics()).writeString("game", "high", "5");
    ::umask(mask);
    ASSERT_TRUE(status) << status.reason;
    // Walks over everything the save made, folders and file alike; the home folder itself is not
    // visited.
    for (const auto& entry : fs::recursive_directory_iterator(player.home)) {
        struct stat st {};
        // lstat looks at the entry itself, where stat would report on whatever a link points to.
        ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kPlayer) << entry.path();
        EXPECT_EQ(st.st_gid, kPlayerGroup) << entry.path();
    }
    // The player goes on saving, a new file in that folder included.
    EXPECT_TRUE(savesAsPlayer(player.statistics(), "6"));
    // Making a new file needs write access to the folder, so this fails if root kept the folder
    // for itself, even when the first file is the player's.
    EXPECT_TRUE(savesAsPlayer(player.home + "/.config/brindlow/other.ini", "7"));
    EXPECT_EQ(ProfileFile(player.statistics()).getString("game", "high", kDefault), "6");
    // And root's next save keeps it the player's.
    ASSERT_TRUE(ProfileFile(player.statistics()).writeString("game", "high", "8"));
    struct stat st {};
    ASSERT_EQ(::stat(player.statistics().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kPlayer);
    // Saves alternate between the two, 5 and 8 by root, 6 and 9 by the player, so neither may lock
    // the other out.
    EXPECT_TRUE(savesAsPlayer(player.statistics(), "9"));
}

struct PlantedLink {
    const char* name;
    const char* link;    // made in the player's home, owned by the player
    const char* target;  // what it names, below the root-owned folder
};

// Links the player planted in their home are never followed by root: not to
// a file, not to a folder, not on the way to the file.
TEST(SharedHomeTest, RootFollowsNoLinkThePlayerPlanted) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root";
    }
    const std::vector<PlantedLink> cases = {
        {"file", ".config/brindlow/brindlow.ini", "system/passwd"},
        {"folder", ".config/brindlow", "system"},
        {"folder on the way", ".config", "system"},
        {"dangling", ".config/brindlow/brindlow.ini", "system/new-file"},
    };
    // Each case builds its own home and system folder, so the links never meet.
    for (const PlantedLink& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerHome player;
        const std::string system = player.dir / "system";
        fs::create_directory(system);
        const std::string passwd = system + "/passwd";
        testing_support::writeAll(passwd, "root:x:0:0:root:/root:/bin/bash\n");
        const std::string link = player.home + "/" + c.link;
        fs::create_directories(fs::path(link).parent_path());
        // The parent folders were just made by root. From the link's own folder up to, but not
        // including, home they are handed to the player: brindlow and then .config for the file
        // case, none when .config is itself the link.
        for (fs::path p = fs::path(link).parent_path(); p != fs::path(player.home);
             p = p.parent_path()) {
            ASSERT_EQ(::chown(p.c_str(), kPlayer, kPlayerGroup), 0);
        }
        fs::create_symlink(player.dir / c.target, link);
        // lchown changes the link's owner; chown would follow it, and fail on the dangling one.
        ASSERT_EQ(::lchown(link.c_str(), kPlayer, kPlayerGroup), 0);

        const platform::WriteStatus status =
            ProfileFile(player.statistics()).writeString("game", "high", "5");
        EXPECT_FALSE(status);
        // The reason names the link that stopped the save, which may be a folder on the way rather
        // than the file asked for.
        EXPECT_EQ(status.reason,
                  "Not following " + link + ": another user could have put it there");
        EXPECT_EQ(testing_support::readAll(passwd), "root:x:0:0:root:/root:/bin/bash\n");
        // Nothing new may appear behind the link either: no new-file in the dangling case, no
        // brindlow folder in the others.
        EXPECT_EQ(entriesOf(system), std::vector<std::string>{"passwd"});
        EXPECT_EQ(ProfileFile(player.statistics()).getString("game", "high", kDefault), kDefault);
        // The player's own save follows the player's own link.
        if (std::string_view(c.name) == "file") {
            // The target and its folder become the player's first, so ordinary permissions do not
            // stand in the way and the save depends only on whose link it is.
            ASSERT_EQ(::chown(system.c_str(), kPlayer, kPlayerGroup), 0);
            ASSERT_EQ(::chown(passwd.c_str(), kPlayer, kPlayerGroup), 0);
            EXPECT_TRUE(savesAsPlayer(player.statistics(), "6"));
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_NE(testing_support::readAll(passwd).find("high=6"), std::string::npos);
        }
    }
}

}  // namespace
