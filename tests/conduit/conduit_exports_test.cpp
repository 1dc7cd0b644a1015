// The conduit library as the HotSync Manager finds it: loaded by path, its
// entry points looked up by name and called with the odd arguments a host
// may pass.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "palm/conduit_entry.h"
#include "palm/handheld_image.h"
#include "palm/pdb_file.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "tests/conduit/loaded_library.h"
#include "tests/conduit/settings_folder.h"
#include "tests/support/temp_dir.h"

using namespace conduit_test;

namespace {

using PalmToDay = double(CONDUIT_CALL*)(std::uint32_t);
using DayToSeconds = std::int32_t(CONDUIT_CALL*)(double, std::uint32_t*);
using DayToText = std::int32_t(CONDUIT_CALL*)(double, char*, std::uint32_t);

// A filler that occurs neither in the name nor in the zeros around it, so a byte the library wrote
// can be told from one it left alone.
constexpr unsigned char kUntouched = 0xEE;
const std::string kName = "\xC2\xE5\xED\xF2\xE0\xF0\xE0";  // Вентара in Windows-1251

// gtest builds a new fixture for each test, so each one reaches the exports through a
// LoadedLibrary of its own.
class ConduitExports : public ::testing::Test {
protected:
  LoadedLibrary library_{ConduitLibraryPath()};
};

// The bytes a call left in a buffer of 16 that started as kUntouched.
std::string Filled(const std::vector<unsigned char>& buffer) { return std::string(buffer.begin(), buffer.end()); }
// Pads the expected text with the filler to the 16 bytes of the buffer, so one comparison checks
// both what was written and where the writing stopped. `written` may be at most 16 bytes long,
// since the subtraction is unsigned and would wrap.
std::string Expected(const std::string& written) {
  return written + std::string(16 - written.size(), static_cast<char>(kUntouched));
}

TEST_F(ConduitExports, AreFoundUnderTheirNames) {
  for (const char* entry : {"OpenConduit", "GetConduitName", "GetConduitVersion", "GetConduitInfo"}) {
    SCOPED_TRACE(entry);
    // Must stop the test on null: two failed lookups would compare equal in the next check and
    // pass it.
    ASSERT_NE(library_.Export(entry), nullptr);
    EXPECT_EQ(library_.Export(std::string("_") + entry), library_.Export(entry));
  }
  // `dm` is a variable, not a function; the test below reads a pointer through its address.
  for (const char* name : {"dm", "PalmDTToDateTime", "DateTimeToPalmDT", "UnixTimeToDateTime", "DateTimeToUnixTime",
                           "DateTimeToUTCTime", "UTCTimeToDateTime", "PalmTimeToUTCTime", "UTCTimeToPalmDT",
                           "DateTimeAsStr"})
    EXPECT_NE(library_.Export(name), nullptr) << name;
}

// What the progress callback saw of the library's `dm` at each text.
void* const* watchedModule = nullptr;
// Globals, because the progress callback is a plain function with no argument through which a test
// could pass its own state.
std::vector<std::pair<std::string, bool>> seen;

std::int32_t CONDUIT_CALL WatchDataModule(const char* text) {
  // Reads the variable at the moment of the call, so `watchedModule` must be set before
  // OpenConduit runs. The text is copied into a string and does not depend on the caller's buffer
  // afterwards.
  seen.emplace_back(text, *watchedModule != nullptr);
  return 0;
}

// Calls OpenConduit inside the test process, where the callback can look at the library's variable
// while the run is under way.
TEST_F(ConduitExports, HoldTheDataModuleOnlyWhileARunHasOne) {
  testing_support::TempDir dir;
  SettingsFolder settings(dir.File("windows"));
  settings.Write("[Setup]\nOutPath=" + dir.File("out") + "\nInPath=" + dir.File("in") + "\n");
  const palm::HandheldImage handheld(dir.File("handheld"));
  platform::MakeDirectory(handheld.Folder());
  palm::PdbDatabase groups;
  groups.name = "TRvk_ClientGrp";
  // The only database put on the handheld, and therefore the only upload text expected besides the
  // finishing one.
  palm::WritePdbFile(handheld.DatabasePath(groups.name), groups);
  platform::SetEnvironment(palm::kHandheldVariable, handheld.Folder());

  // The address of the library's variable, not its value: each later dereference sees what the
  // library holds at that time.
  watchedModule = library_.As<void* const*>("dm");
  ASSERT_NE(watchedModule, nullptr);
  EXPECT_EQ(*watchedModule, nullptr);
  // The list outlives a test, so entries of an earlier pass in the same process have to go first.
  seen.clear();
  // HotSync's sync properties are not read: none at all will do.
  EXPECT_EQ(library_.As<OpenConduitFunction>("OpenConduit")(WatchDataModule, nullptr), 0);
  // Both flags are true: the module exists from the first upload text up to the last text of the
  // run, and the check after this one finds it released.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"Uploading ClientGrp...", true}, {"Finishing...", true}}));
  EXPECT_EQ(*watchedModule, nullptr);
  // The variable belongs to the whole process and would otherwise point later tests at this test's
  // folder.
  platform::UnsetEnvironment(palm::kHandheldVariable);
}

TEST_F(ConduitExports, GiveTheVersion) {
  EXPECT_EQ(library_.As<GetConduitVersionFunction>("GetConduitVersion")(), 258u);
}

// The size counts the closing 0, so 4 leaves room for three letters, and 7 loses the last of the
// seven. Room beyond the name is filled with zeros up to the given size: 12 gives seven letters
// and five zeros. Cutting is no error, and a size of 0 writes nothing at all.
TEST_F(ConduitExports, GiveTheNameCutToTheBuffer) {
  struct Case {
    std::uint16_t size;
    std::string written;
  };
  const Case cases[] = {
      {0, ""},
      {1, std::string(1, '\0')},
      {4, kName.substr(0, 3) + '\0'},
      {7, kName.substr(0, 6) + '\0'},
      {8, kName + '\0'},
      {12, kName + std::string(5, '\0')},
  };
  auto getName = library_.As<GetConduitNameFunction>("GetConduitName");
  for (const Case& c : cases) {
    std::vector<unsigned char> buffer(16, kUntouched);
    EXPECT_EQ(getName(reinterpret_cast<char*>(buffer.data()), c.size), 0);
    EXPECT_EQ(Filled(buffer), Expected(c.written)) << "size " << c.size;
  }
}

TEST_F(ConduitExports, AnswerEachInformationQuestion) {
  const ConduitInfoInput good{1, 80, {}}, wrongVersion{2, 80, {}}, wrongSize{1, 76, {}};
  struct Case {
    const char* what;
    std::int32_t infoType;
    const ConduitInfoInput* input;
    bool output, sizePointer;
    std::uint32_t size;
    std::int32_t result;
    // Built with explicit lengths where the bytes contain zeros, as a plain literal would end at
    // the first one.
    std::string written;
  };
  // Cases with two faults fix the order of the checks: a missing output is reported before a
  // missing size pointer and before an unknown type. Only type 0 needs the input structure; types
  // 1 and 2 succeed with null. Their size must be exactly 4, so both 8 and 3 are refused, while
  // the name accepts a short size and is cut. A refused question leaves the output as it was.
  const Case cases[] = {
      {"no output comes first", 99, nullptr, false, false, 4, 0x1071, ""},
      {"no output, name", 0, &good, false, true, 16, 0x1071, ""},
      {"no size pointer", 0, &good, true, false, 16, 0x1077, ""},
      {"no size pointer, other type", 1, nullptr, true, false, 4, 0x1077, ""},
      {"name without input", 0, nullptr, true, true, 16, 0x1074, ""},
      {"name, input of another version", 0, &wrongVersion, true, true, 16, 0x1075, ""},
      {"name, input of another size", 0, &wrongSize, true, true, 16, 0x1075, ""},
      {"name", 0, &good, true, true, 16, 0, kName + std::string(9, '\0')},
      {"name cut", 0, &good, true, true, 3, 0, kName.substr(0, 2) + '\0'},
      {"name into nothing", 0, &good, true, true, 0, 0, ""},
      {"first value", 1, nullptr, true, true, 4, 0, std::string("\x00\x00\x00\x10", 4)},
      {"second value", 2, nullptr, true, true, 4, 0, std::string("\x01\x00\x00\x00", 4)},
      {"first value, wrong size", 1, nullptr, true, true, 8, 0x1073, ""},
      {"second value, wrong size", 2, nullptr, true, true, 3, 0x1073, ""},
      {"unknown type", 3, nullptr, true, true, 4, 0x1070, ""},
      {"negative type", -1, nullptr, true, true, 4, 0x1070, ""},
  };
  auto getInfo = library_.As<GetConduitInfoFunction>("GetConduitInfo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, because the call takes a pointer to a writable structure and the cases share their
    // constants.
    ConduitInfoInput input = c.input ? *c.input : ConduitInfoInput{};
    std::vector<unsigned char> output(16, kUntouched);
    std::uint32_t size = c.size;
    EXPECT_EQ(getInfo(c.infoType, c.input ? &input : nullptr, c.output ? output.data() : nullptr,
                      c.sizePointer ? &size : nullptr),
              c.result);
    EXPECT_EQ(Filled(output), Expected(c.written));
    // The size is input only: the name needs 8 of 16 bytes, yet 16 must still stand there after
    // the call.
    EXPECT_EQ(size, c.size);
  }
}

TEST_F(ConduitExports, ConvertDatesAndReportWhatDoesNotFit) {
  // Whole days plus the time as a fraction, here 59167 seconds of 86400. The divisor is a double;
  // with integers the fraction would be 0.
  const double day = 46377 + (16 * 3600 + 26 * 60 + 7) / 86400.0;  // 21.12.2026 16:26:07
  // Palm seconds count from 1 January 1904, day 1462, so 86400 of them make day 1463.
  EXPECT_EQ(library_.As<PalmToDay>("PalmDTToDateTime")(86400), 1463);
  EXPECT_EQ(library_.As<PalmToDay>("UnixTimeToDateTime")(0), 25569);

  struct Case {
    const char* function;
    double dayNumber;
    std::int32_t result;
    std::uint32_t seconds;  // stored when converted
  };
  // The two directions treat early dates differently: a day before 1904 becomes 0 Palm seconds
  // with success, while a day before 1970 fails. The upper Palm limit is 32 bits: 49711 days are
  // 4295030400 seconds, more than 4294967295, and 49710 days would still fit.
  const Case cases[] = {
      {"DateTimeToPalmDT", 1463, 0, 86400},
      {"DateTimeToPalmDT", 1000, 0, 0},
      {"DateTimeToPalmDT", 1462 + 49711, -1, 7},  // past 6 February 2040
      {"DateTimeToUnixTime", 25570, 0, 86400},
      {"DateTimeToUnixTime", 25568, -1, 7},
  };
  for (const Case& c : cases) {
    // The 7 shows whether the result was stored: it must survive a failed conversion.
    std::uint32_t seconds = 7;
    EXPECT_EQ(library_.As<DayToSeconds>(c.function)(c.dayNumber, &seconds), c.result) << c.function << c.dayNumber;
    EXPECT_EQ(seconds, c.seconds) << c.function << c.dayNumber;
  }

  auto asText = library_.As<DayToText>("DateTimeAsStr");
  char text[32];
  // With no zeros in the buffer beforehand, the end of the text can only come from the call
  // itself.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(asText(day, text, sizeof text), 20);
  EXPECT_STREQ(text, "2026-12-21 16:26:07 ");
  // The result is the full length, 20 with the trailing blank and without the 0, even when the
  // text is cut to four characters and a 0.
  EXPECT_EQ(asText(day, text, 5), 20);
  EXPECT_STREQ(text, "2026");
  // Far beyond the year 9999, whose last day is 2958465.
  EXPECT_EQ(asText(1e9, text, sizeof text), -1);
}

}  // namespace
