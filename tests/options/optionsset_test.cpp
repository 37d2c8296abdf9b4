// The option set: its defaults, the freshly stored file, round trips, storing into a
// user's file, and the warnings of reading missing, partial and bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "options/Unt_inifile.h"
#include "options/Unt_optionsset.h"
#include "platform/Exceptions.h"
#include "tests/options/OptionsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using optionstest::Q;

// Counts the lines, split at "\r\n", that begin with prefix; a last line without a break is
// counted too. Text split only by "\n" counts as one line. For example, "[A]\r\n; x\r\n[B]" with
// prefix "[" gives 2.
std::size_t CountLines(const std::string& text, const std::string& prefix) {
  std::size_t n = 0, start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    // compare may read past the line into its "\r\n", so the length check makes sure the prefix
    // lies inside the line itself.
    if (text.compare(start, prefix.size(), prefix) == 0 && end - start >= prefix.size()) ++n;
    // Steps over the two break characters; on the last line end is text.size(), so start passes
    // the size and the loop ends.
    start = end + 2;
  }
  return n;
}

// Gives every option a value other than its default, with the texts that are hardest to
// keep: control characters, quotes, keypad and unnamed keys, hexadecimal-free integers.
void ChangeEveryOption(cls_OptionsSet& set) {
  // The position in List picks the text, number or key, so neighbouring options of one class get
  // different values.
  int i = 0;
  for (cls_OptionValue** o = set.List; *o; ++o, ++i) {
    if (auto* s = dynamic_cast<cls_OptionString*>(*o)) {
      const char* texts[] = {"a\tb c", "\"a\" \"b\"", " two  blanks ", "\"", "back\\slash", "x;y=z"};
      // The six texts repeat every six options; appending the key keeps every stored string
      // distinct.
      s->Value = std::string(texts[i % 6]) + s->Key;
    } else if (auto* b = dynamic_cast<cls_OptionBool*>(*o)) {
      b->Value = !b->Default;
    } else if (auto* n = dynamic_cast<cls_OptionInt*>(*o)) {
      // Neither branch can give back the default: for Default 10, an odd position gets -17 and an
      // even one 1010.
      n->Value = i % 2 ? -n->Default - 7 : n->Default + 1000;
    } else if (auto* c = dynamic_cast<cls_OptionTColor*>(*o)) {
      c->Value = RGBColor(1, static_cast<std::uint8_t>(i), 255);
    } else if (auto* ch = dynamic_cast<cls_OptionChar*>(*o)) {
      // Whatever the default, the value is the other one of ',' and ';'.
      ch->Value = ch->Default == ',' ? ';' : ',';
    } else if (auto* l = dynamic_cast<cls_OptionNumlist*>(*o)) {
      l->Value = {0.5, 3, 1e-3, -2};
    } else if (auto* p = dynamic_cast<cls_OptionTPenStyle*>(*o)) {
      // Takes the next of 7 pen styles and wraps around, so Default 6 becomes 0.
      p->Value = static_cast<TPenStyle>((p->Default + 1) % 7);
    } else if (auto* br = dynamic_cast<cls_OptionTBrushStyle*>(*o)) {
      br->Value = static_cast<TBrushStyle>((br->Default + 1) % 8);
    } else if (auto* k = dynamic_cast<cls_OptionTShortCut*>(*o)) {
      // The first key runs through 0x60 to 0x69, which shortcuts_test names "Num 0" to "Num 9",
      // and 0xE8 is a key with no name of its own.
      const TShortCut keys[] = {ShortCut(0x60 + i % 10, scCtrl), ShortCut(0xE8, scAlt), ShortCut(0x6B, scShift)};
      k->Value = keys[i % 3];
    } else {
      // FAIL returns from this function, so an option class that is not handled here stops the
      // change at that option.
      FAIL() << (*o)->Key << " has an unknown value class";
    }
  }
}

// Gives each option's text in List order, so two whole sets can be compared with one EXPECT_EQ.
std::vector<std::string> Texts(cls_OptionsSet& set) {
  std::vector<std::string> out;
  for (cls_OptionValue** o = set.List; *o; ++o) out.push_back((*o)->ToString());
  return out;
}

// Each test gets a fresh directory, log and set. log is declared before set because the set is
// built from log.get().
class OptionsSetTest : public testing::Test {
protected:
  tavtest::TempDir dir;
  optionstest::TestLog log;
  cls_OptionsSet set{log.get()};
};

TEST_F(OptionsSetTest, ListHoldsEveryOptionOnce) {
  std::set<std::string> keys;
  std::vector<std::string> sections;
  int count = 0;
  // A section is pushed again only when it differs from the one before, so options of one section
  // split by another section would make the list below fail.
  for (cls_OptionValue** o = set.List; *o; ++o, ++count) {
    EXPECT_TRUE(keys.insert((*o)->Key).second) << (*o)->Key;
    if (sections.empty() || sections.back() != (*o)->Section) sections.push_back((*o)->Section);
  }
  EXPECT_EQ(count, 139);
  // List ends with a null pointer after the 139 options; every loop here stops on it.
  EXPECT_EQ(set.List[139], nullptr);
  EXPECT_EQ(sections, (std::vector<std::string>{"General", "MainForm", "ToolForms", "Importer", "Exporter", "Plot",
                                                "Frames", "Axes", "Legend", "Grid", "Tracks", "Markers",
                                                "SelectMode", "PanMode", "ZoomMode", "MeasureMode", "PenMode",
                                                "PlotKeys", "ShortCuts"}));
  // CenterTitle comes before PlotAlsoOnMargins in List; the next test checks that their
  // declarations are in the other order.
  EXPECT_EQ(set.List[33], &set.CenterTitle);
  EXPECT_EQ(set.List[34], &set.PlotAlsoOnMargins);
}

// Members of one access level lie in memory in declaration order, so their addresses
// give the order in which they are declared (and destroyed in reverse).
TEST_F(OptionsSetTest, MembersAreDeclaredInListOrderExceptPlotAlsoOnMargins) {
  std::vector<cls_OptionValue*> declared(set.List, set.List + cls_OptionsSet::OptionCount);
  // Swapping the two entries turns List order into the order in which the members are expected to
  // be declared.
  std::swap(declared[33], declared[34]);
  ASSERT_EQ(declared[33], &set.PlotAlsoOnMargins);
  // std::less gives a total order even for pointers to unrelated objects, so each address must be
  // strictly above the one before it.
  for (std::size_t i = 1; i < declared.size(); ++i)
    EXPECT_TRUE(std::less<const void*>()(declared[i - 1], declared[i])) << declared[i]->Key;
}

TEST_F(OptionsSetTest, FreshSetHoldsTheDefaults) {
  // ToString keeps the raw control character; only the log spells it out.
  EXPECT_EQ(set.ThousandSeparator.ToString(), "\a");
  EXPECT_EQ(set.DataDelimiter.ToString(), "\t");
  EXPECT_EQ(set.GridColor.ToString(), "(211,204,218)");
  EXPECT_EQ(set.VGridDivs.Value, (nms_TavCommon::numlist{1, 2, 5}));
  EXPECT_EQ(set.PanToggle.Value, 0x10);
  EXPECT_EQ(set.Minus.Value, 0x6D);
  EXPECT_EQ(set.ClearAll.ToString(), "Alt+Del");
  EXPECT_EQ(set.FitToTrack.Value, 0);
  EXPECT_EQ(set.MarkZoneStyle.Value, bsDiagCross);
  EXPECT_EQ(set.FloatPrecision.Value, 10);
  // Besides the samples above, every option's text equals its default's text.
  for (cls_OptionValue** o = set.List; *o; ++o) EXPECT_EQ((*o)->ToString(), (*o)->DefaultToString()) << (*o)->Key;
}

// The file that a first store of the defaults writes, compared byte for byte.
TEST_F(OptionsSetTest, FreshStoreWritesTheDefaultFile) {
  const std::string path = dir.File("Tavrion.ini");
  set.Store(set.List, path);
  const std::string stored = tavtest::ReadFile(path);
  EXPECT_EQ(stored, tavtest::ReadFile(tavtest::DataPath("options/data/fresh_defaults.ini")));
  // One header for each of the 19 sections in List.
  EXPECT_EQ(CountLines(stored, "["), 19u);
  // There are 84 lines that begin with "; " for 139 options, so not every option is written with a
  // description.
  EXPECT_EQ(CountLines(stored, "; "), 84u);
  // A shortcut whose value is 0 is stored as an empty value.
  EXPECT_NE(stored.find("\r\nFitToTrack=\r\n"), std::string::npos);
  // Both color options carry the description "Colors", yet each one gets its own comment line with
  // its own default.
  EXPECT_NE(stored.find("\r\n; Colors {default:" + Q("(236,233,216)") + "}\r\nFormColor="), std::string::npos);
  EXPECT_NE(stored.find("\r\n; Colors {default:" + Q("(0,0,0)") + "}\r\nAxesColor="), std::string::npos);
  // A second store over the file it just wrote leaves every byte unchanged.
  set.Store(set.List, path);
  EXPECT_EQ(tavtest::ReadFile(path), stored);
  EXPECT_TRUE(log.HasLineEndingWith("  I/O  --  Storing options in Tavrion.ini"));
  EXPECT_TRUE(log.HasLine("\t . Options stored in Tavrion.ini"));
}

// A read of a missing file resets every option, so the store that follows writes the
// whole default file, each described option with its comment.
TEST_F(OptionsSetTest, StoreAfterAFailedReadWritesTheDefaults) {
  // Changing everything first makes the reset done by the read below visible.
  ChangeEveryOption(set);
  const std::string path = dir.File("Tavrion.ini");
  // No file exists at path yet, so this read fails to find one and resets every option.
  set.Read(set.List, path);
  set.Store(set.List, path);
  EXPECT_EQ(tavtest::ReadFile(path), tavtest::ReadFile(tavtest::DataPath("options/data/fresh_defaults.ini")));
}

TEST_F(OptionsSetTest, DefaultFileReadsWithoutWarnings) {
  ChangeEveryOption(set);
  // Every value was changed, so each option that comes out at its default must have been read from
  // the file.
  set.Read(set.List, tavtest::DataPath("options/data/fresh_defaults.ini"));
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
  for (cls_OptionValue** o = set.List; *o; ++o) EXPECT_EQ((*o)->ToString(), (*o)->DefaultToString()) << (*o)->Key;
}

TEST_F(OptionsSetTest, EveryOptionChangedRoundTrips) {
  ChangeEveryOption(set);
  const std::string path = dir.File("changed.ini");
  set.Store(set.List, path);
  const std::string first = tavtest::ReadFile(path);

  // other writes to the same log, so the warnings check covers this read as well.
  cls_OptionsSet other(log.get());
  other.Read(other.List, path);
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{});
  EXPECT_EQ(Texts(other), Texts(set));
  // The number list is compared by value as well as by text.
  EXPECT_EQ(other.HGridDivs.Value, set.HGridDivs.Value);
  // The read-back set stores a file byte-identical to the first one.
  other.Store(other.List, path);
  EXPECT_EQ(tavtest::ReadFile(path), first);
}

TEST_F(OptionsSetTest, StoreIntoAUsersFile) {
  const std::string path = dir.Write("user.ini", tavtest::ReadFile(tavtest::DataPath("options/data/foreign_sections.ini")));
  set.Store(set.List, path);
  const std::string stored = tavtest::ReadFile(path);
  // Lines above the first section, a comment after a header, the user's own comment and value of
  // an option, and an unknown key all stay in place. The missing DefaultDir is appended after the
  // section's lines, with a blank line and its description.
  const std::string head =
      "; My own notes about this file\r\n# kept above every section\r\n"
      "\r\n[General] ; the main section\r\n; my precision\r\nFloatPrecision=10\r\nMyOwnKey=hello\r\nFloatDigits=0\r\n"
      "\r\n; Default directory (`exe" + optionstest::A + " for exe dir) {default:" + Q("exe") + "}\r\nDefaultDir=exe\r\n";
  EXPECT_EQ(stored.substr(0, head.size()), head);
  // A foreign section stays as it is. "VGridDist = 3", with blanks around '=', does not count as
  // the key, so VGridDist=100 is added with its description.
  EXPECT_NE(stored.find("\r\n\r\n[MyTool]\r\n; tool settings\r\nSpeed=3\r\n\r\nMode=fast\r\n\r\n[Grid]\r\n"
                        "VGridDist = 3\r\n\r\n; Desired vertical grid lines distance [pix] {default:" + Q("100") +
                        "}\r\nVGridDist=100\r\n"),
            std::string::npos);
  // An option already in the file keeps the user's comment and gets no description.
  EXPECT_EQ(stored.find("Default precision of displayed numbers"), std::string::npos);  // existing key
  EXPECT_EQ(stored.find("[general]"), std::string::npos);
  // The 19 option sections plus the user's MyTool section.
  EXPECT_EQ(CountLines(stored, "["), 20u);

  set.Store(set.List, path);
  EXPECT_EQ(tavtest::ReadFile(path), stored);
}

TEST_F(OptionsSetTest, ReadingWithoutAFile) {
  set.FloatPrecision.Value = 3;
  int reads = 0;
  set.OnRead = [&] { ++reads; };
  set.Read(set.List, dir.File("missing.ini"));
  // OnRead fires even when the file does not exist.
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(set.FloatPrecision.Value, 10);
  const auto warnings = log.Warnings();
  // Each option of a missing section gives two warnings, one for the section and one for the
  // value, so 139 options give 278.
  ASSERT_EQ(warnings.size(), 278u);
  EXPECT_EQ(warnings[0], "Section " + Q("General") + " not existing");
  EXPECT_EQ(warnings[1], "Value " + Q("DefaultDir") + " in section " + Q("General") + " is missing, using default: " +
                             Q("exe"));
  EXPECT_EQ(warnings[277], "Value " + Q("Exit") + " in section " + Q("ShortCuts") +
                               " is missing, using default: " + Q("Alt+Q"));
  EXPECT_TRUE(log.HasLine("\t . Ini file not existing! What about creating a new one?"));
  EXPECT_TRUE(log.HasLineEndingWith("  I/O  --  Reading options from missing.ini"));
  // rfind with position 0 is a prefix test: the last log line must begin with this text.
  EXPECT_EQ(log.Lines().back().rfind("\t . Options parsed in ", 0), 0u);
}

TEST_F(OptionsSetTest, PartialFileWarnsAndResets) {
  set.FloatPrecision.Value = 3;
  set.PlotMargin.Value = 99;
  // Only General exists; FloatPrecision is invalid, FloatDigits is valid, and the other options
  // are missing.
  set.Read(set.List, dir.Write("p.ini", "[General]\r\nFloatPrecision=abc\r\nFloatDigits=4\r\n"));
  EXPECT_EQ(set.FloatPrecision.Value, 10);
  EXPECT_EQ(set.FloatDigits.Value, 4);
  EXPECT_EQ(set.PlotMargin.Value, 5);
  const auto warnings = log.Warnings();
  // General has 7 options: one invalid value, FloatDigits read, and 5 missing. The other 132
  // options each give a section warning and a value warning.
  EXPECT_EQ(warnings.size(), 1u + 5u + 2u * 132u);
  EXPECT_EQ(warnings[3], "Value " + Q("DeleteTemp") + " in section " + Q("General") + " is missing, using default: " +
                             Q("true"));
  EXPECT_EQ(warnings[4], "FloatPrecision: invalid int " + Q("abc") + ", using default: " + Q("10"));
  EXPECT_EQ(warnings[5], "Value " + Q("DevelopMode") + " in section " + Q("General") +
                             " is missing, using default: " + Q("false"));
  EXPECT_EQ(warnings[6], "Section " + Q("MainForm") + " not existing");
}

TEST_F(OptionsSetTest, InvalidValuesOfEveryKind) {
  // Lines end in "\n" alone, and the reading accepts that.
  const std::string text =
      "[General]\nPromptOverwrite=maybe\n[MainForm]\nFormColor=(1,2)\n[Importer]\nDecimalSeparator=,,\n"
      "[Grid]\nVGridDivs=1|x\nGridLinesStyle=dash\n[SelectMode]\nMarkZoneStyle=Solid\n[ShortCuts]\nExit=Nope\n";
  set.Read(set.List, dir.Write("bad.ini", text));
  const auto warnings = log.Warnings();
  auto has = [&](const std::string& w) { return std::find(warnings.begin(), warnings.end(), w) != warnings.end(); };
  EXPECT_TRUE(has("PromptOverwrite: invalid bool " + Q("maybe") + ", using default: " + Q("true")));
  EXPECT_TRUE(has("FormColor: invalid TColor " + Q("(1,2)") + ", using default: " + Q("(236,233,216)")));
  EXPECT_TRUE(has("DecimalSeparator: invalid char " + Q(",,") + ", using default: " + Q(".")));
  EXPECT_TRUE(has("VGridDivs: invalid tav::numlist " + Q("1|x") + ", using default: " + Q("1|2|5")));
  EXPECT_TRUE(has("GridLinesStyle: invalid TPenStyle " + Q("dash") + ", using default: " + Q("...")));
  EXPECT_TRUE(has("MarkZoneStyle: invalid TBrushStyle " + Q("Solid") + ", using default: " + Q("xx")));
  // A rejected number list falls back to its default rather than to a part of the text.
  EXPECT_EQ(set.VGridDivs.Value, (nms_TavCommon::numlist{1, 2, 5}));
  EXPECT_EQ(set.Exit.Value, 0);  // an unknown key name is no shortcut, not an error
}

// The default thousand separator (BEL) and data delimiter (TAB) are control characters,
// which the log font would draw as a stray glyph or as blank space: the log names them by
// their ASCII names, while the values themselves (and the option file) keep the characters.
TEST_F(OptionsSetTest, ControlCharacterDefaultsAreNamedInTheLog) {
  struct Case {
    const char* name;
    const char* ini;
    std::string warning;
  };
  // Each case makes one separator invalid or missing while the other one stays valid.
  const Case cases[] = {
      {"invalid thousand separator", "[Importer]\nThousandSeparator=ab\n[Exporter]\nDataDelimiter=;\n",
       "ThousandSeparator: invalid char " + Q("ab") + ", using default: " + Q("BEL")},
      {"missing thousand separator", "[Exporter]\nDataDelimiter=;\n",
       "Value " + Q("ThousandSeparator") + " in section " + Q("Importer") + " is missing, using default: " + Q("BEL")},
      {"invalid data delimiter", "[Importer]\nThousandSeparator=,\n[Exporter]\nDataDelimiter=tab\n",
       "DataDelimiter: invalid char " + Q("tab") + ", using default: " + Q("TAB")},
      {"missing data delimiter", "[Importer]\nThousandSeparator=,\n",
       "Value " + Q("DataDelimiter") + " in section " + Q("Exporter") + " is missing, using default: " + Q("TAB")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the log first leaves only this read's warnings to check.
    log.Clear();
    set.Read(set.List, dir.Write("sep.ini", c.ini));
    const auto warnings = log.Warnings();
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), c.warning), warnings.end());
    for (const std::string& w : warnings) {
      EXPECT_EQ(w.find('\a'), std::string::npos) << w;
      EXPECT_EQ(w.find('\t'), std::string::npos) << w;
      // Beyond the raw characters, "none" must not appear either.
      EXPECT_EQ(w.find("none"), std::string::npos) << w;
    }
  }
  // After the last case, ThousandSeparator holds the ',' it read, and DataDelimiter, which was
  // missing, holds its raw default.
  EXPECT_EQ(set.ThousandSeparator.Value, ',');
  EXPECT_EQ(set.DataDelimiter.Value, '\t') << "the value itself is the character";
  // An empty file is readable but holds no values, so every option goes back to its default.
  set.Read(set.List, dir.Write("empty.ini", ""));
  EXPECT_EQ(set.ThousandSeparator.Value, '\a');
  EXPECT_EQ(set.ThousandSeparator.ToIniString(), "\a") << "the option file keeps the character raw";
  EXPECT_EQ(set.DataDelimiter.ToIniString(), "\t");
}

TEST_F(OptionsSetTest, KeyOrderWithinASectionDoesNotMatter) {
  // The keys come in the reverse of List order; "0" reads as false and "$10" as hexadecimal 16.
  set.Read(set.List, dir.Write("o.ini", "[Frames]\nPlotAlsoOnMargins=false\nCenterTitle=0\nTitleMag=$10\n"));
  EXPECT_FALSE(set.CenterTitle.Value);
  EXPECT_FALSE(set.PlotAlsoOnMargins.Value);
  EXPECT_EQ(set.TitleMag.Value, 16);
}

TEST_F(OptionsSetTest, EventsAroundReadAndStore) {
  std::vector<std::string> calls;
  set.OnStore = [&] {
    calls.push_back("store");
    // The file below holds 6, so OnStore runs before the values are written.
    set.FloatDigits.Value = 6;  // the owner copies its state in here
  };
  set.OnRead = [&] { calls.push_back("read " + set.FloatDigits.ToString()); };
  const std::string path = dir.File("e.ini");
  // After the store the file is complete.
  set.OnStored = [&] {
    const bool written = tavtest::ReadFile(path).find("FloatDigits=6\r\n") != std::string::npos;
    calls.push_back(written ? "stored" : "stored before writing");
  };
  set.Store(set.List, path);
  // Clearing the value first shows that the 6 seen by OnRead came from the file.
  set.FloatDigits.Value = 0;
  set.Read(set.List, path);
  EXPECT_EQ(calls, (std::vector<std::string>{"store", "stored", "read 6"}));
  log.Clear();
  // SetDefaults alone fires no event and logs nothing; 0 is FloatDigits' default.
  set.SetDefaults(set.List);
  EXPECT_EQ(set.FloatDigits.Value, 0);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(OptionsSetTest, UnreadableFileLeavesTheOptions) {
  // A directory with the file's name can be opened by neither Read nor Store.
  std::filesystem::create_directory(dir.File("dir.ini"));
  set.FloatPrecision.Value = 3;
  bool read = false, stored = false, afterStore = false;
  set.OnRead = [&] { read = true; };
  set.OnStore = [&] { stored = true; };
  set.OnStored = [&] { afterStore = true; };
  try {
    set.Read(set.List, dir.File("dir.ini"));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Unable to read dir.ini");
  }
  EXPECT_FALSE(read);
  // Unlike a missing file, an unreadable one resets nothing.
  EXPECT_EQ(set.FloatPrecision.Value, 3);
  EXPECT_THROW(set.Store(set.List, dir.File("dir.ini")), Exception);
  // OnStore has already run when the write fails.
  EXPECT_TRUE(stored);
  // A failed store still ends with its after-event, so what OnStore changed is undone.
  EXPECT_TRUE(afterStore);
  // The failed store leaves the directory in place.
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("dir.ini")));
}

// A refused option file (one too large to be read, a FIFO) is an unreadable one: no
// option is read, and a fresh set, as at start, keeps its defaults.
TEST_F(OptionsSetTest, RefusedFileKeepsTheDefaults) {
  const std::string big = dir.Write("big.ini", "[General]\r\nFloatPrecision=3\r\n");
  // Grows the file to one byte over the size limit; its content stays a valid option file.
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxIniFileSize + 1)), 0);
  const std::string fifo = dir.File("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The fixture's set is fresh, so these texts are its defaults.
  const std::vector<std::string> defaults = Texts(set);
  for (const std::string& path : {big, fifo}) {
    SCOPED_TRACE(path);
    bool read = false;
    set.OnRead = [&] { read = true; };
    EXPECT_THROW(set.Read(set.List, path), Exception);
    EXPECT_FALSE(read);
    EXPECT_EQ(Texts(set), defaults);
  }
}

}  // namespace
