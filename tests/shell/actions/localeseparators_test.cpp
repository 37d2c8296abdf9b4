// "?" as DecimalSeparator or ThousandSeparator takes the system locale's separators where a
// data file can use them, and the log says which were taken and why one was not: the
// choice against stand-in locales, and the system locale itself in child processes started
// with the locale's environment (Qt reads it once, when the locale is first used).
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"
#include "options/Unt_optionsset.h"
#include "platform/FormatSettings.h"
#include "platform/NumberText.h"
#include "shell/actions/Unt_localeseparators.h"
#include "tests/shell/actions/applier_fixture.h"
#include "tests/support/TestSupport.h"

namespace {

using nms_LocaleSeparators::st_LocaleNumbers;

// The log lines of the separators: "DecimalSeparator ..." for a sub-line, "(!) ..." for a
// warning, "(X) ..." for an error.
std::vector<std::string> SeparatorLines(const cls_Log& log) {
  // Keeps only the separator lines and cuts each one down to the text that starts at the option's
  // name.
  std::vector<std::string> found;
  for (std::size_t i = 0; i < log.Lines->Count(); ++i) {
    const std::string& line = (*log.Lines)[i];
    // The phrase begins inside the option's name. For "DecimalSeparator `?´ takes", the position
    // lands on the "S" of "Separator".
    std::size_t at = line.find("Separator `?\xC2\xB4 takes");
    if (at == std::string::npos) at = line.find("Decimal and thousand separators");
    if (at == std::string::npos) continue;
    // Searching back to the nearest blank gives the start of "DecimalSeparator", or of "Decimal"
    // in the identical-separators error. With no blank at all, the whole line is kept.
    at = line.rfind(' ', at);  // back to the option's name
    std::string text = line.substr(at == std::string::npos ? 0 : at + 1);
    // The cut drops the log's warning and error marks, so they are put back in front.
    if (line.find("(!) ") != std::string::npos) text = "(!) " + text;
    if (line.find("(X) ") != std::string::npos) text = "(X) " + text;
    found.push_back(text);
  }
  return found;
}

class LocaleSeparators : public shelltest::OptionsApplierTest {
protected:
  LocaleSeparators() : OptionsApplierTest("/opt/tavrion/") {}
};

}  // namespace

TEST_F(LocaleSeparators, QuestionMarkTakesTheLocalesSeparatorsWhereDataFilesCanUseThem) {
  // Each locale is given as its name, then its decimal text, then its grouping text.
  const st_LocaleNumbers german{"de_DE.UTF-8", ",", "."};
  const st_LocaleNumbers american{"en_US.UTF-8", ".", ","};
  struct Case {
    const char* name;
    st_LocaleNumbers locale;
    char decimal, thousand;
    const char* delimiters;
    char appliedDecimal, appliedThousand;
    std::vector<std::string> lines;
  };
  // Each case gives the option values, the data delimiters, the separators expected in
  // FormatSettings (0 means none), and the log lines. A grouping refused because it is a
  // delimiter, the decimal in force or longer than one byte gives a warning. The C locale has no
  // grouping, so that case logs a plain line. An explicit separator is applied unchanged, and only
  // an identical pair is an error.
  const Case cases[] = {
      {"German", german, '?', '?', ":;|", ',', '.',
       {"DecimalSeparator `?\xC2\xB4 takes `,\xC2\xB4 from the system locale de_DE.UTF-8",
        "ThousandSeparator `?\xC2\xB4 takes `.\xC2\xB4 from the system locale de_DE.UTF-8"}},
      {"American", american, '?', '?', ":;|", '.', ',',
       {"DecimalSeparator `?\xC2\xB4 takes `.\xC2\xB4 from the system locale en_US.UTF-8",
        "ThousandSeparator `?\xC2\xB4 takes `,\xC2\xB4 from the system locale en_US.UTF-8"}},
      // A grouping comma among the delimiters would read the row 1,2,3 as the number 123.
      {"American, comma a delimiter", american, '?', '?', ",;", '.', 0,
       {"DecimalSeparator `?\xC2\xB4 takes `.\xC2\xB4 from the system locale en_US.UTF-8",
        "(!) ThousandSeparator `?\xC2\xB4 takes none: the system locale en_US.UTF-8 groups digits with `,\xC2\xB4, a "
        "data delimiter (ExpectedDelimiters or a blank)"}},
      {"French, a narrow no-break space", {"fr_FR.UTF-8", ",", "\xE2\x80\xAF"}, '?', '?', ":;|", ',', 0,
       {"DecimalSeparator `?\xC2\xB4 takes `,\xC2\xB4 from the system locale fr_FR.UTF-8",
        "(!) ThousandSeparator `?\xC2\xB4 takes none: the system locale fr_FR.UTF-8 groups digits with U+202F, more "
        "than one byte"}},
      {"Norwegian, a no-break space", {"nb_NO.UTF-8", ",", "\xC2\xA0"}, '.', '?', ":;|", '.', 0,
       {"(!) ThousandSeparator `?\xC2\xB4 takes none: the system locale nb_NO.UTF-8 groups digits with U+00A0, more "
        "than one byte"}},
      {"Arabic, both more than a byte", {"ar_EG.UTF-8", "\xD9\xAB", "\xD9\xAC"}, '?', '?', ":;|", '.', 0,
       {"(!) DecimalSeparator `?\xC2\xB4 takes `.\xC2\xB4: the decimal separator of the system locale "
        "ar_EG.UTF-8, U+066B, is more than one byte",
        "(!) ThousandSeparator `?\xC2\xB4 takes none: the system locale ar_EG.UTF-8 groups digits with U+066C, more "
        "than one byte"}},
      {"a locale grouping with a space", {"xx_XX", ",", " "}, '?', '?', ":;|", ',', 0,
       {"DecimalSeparator `?\xC2\xB4 takes `,\xC2\xB4 from the system locale xx_XX",
        "(!) ThousandSeparator `?\xC2\xB4 takes none: the system locale xx_XX groups digits with ` \xC2\xB4, a data "
        "delimiter (ExpectedDelimiters or a blank)"}},
      {"the C locale", {"C", ".", ""}, '?', '?', ":;|", '.', 0,
       {"DecimalSeparator `?\xC2\xB4 takes `.\xC2\xB4 from the system locale C",
        "ThousandSeparator `?\xC2\xB4 takes none: the system locale C groups no digits"}},
      // Beside an explicit separator: the locale's grouping may not be the decimal in force.
      {"German grouping, explicit decimal comma", german, ',', '?', ":;|", ',', '.',
       {"ThousandSeparator `?\xC2\xB4 takes `.\xC2\xB4 from the system locale de_DE.UTF-8"}},
      {"German grouping, explicit decimal point", german, '.', '?', ":;|", '.', 0,
       {"(!) ThousandSeparator `?\xC2\xB4 takes none: the system locale de_DE.UTF-8 groups digits with `.\xC2\xB4, "
        "the decimal separator"}},
      {"German decimal, explicit thousand", german, '?', '\a', ":;|", ',', '\a',
       {"DecimalSeparator `?\xC2\xB4 takes `,\xC2\xB4 from the system locale de_DE.UTF-8"}},
      {"German decimal, explicit thousand comma", german, '?', ',', ":;|", ',', 0,
       {"DecimalSeparator `?\xC2\xB4 takes `,\xC2\xB4 from the system locale de_DE.UTF-8",
        "(X) Decimal and thousand separators are identical! (,) ThousandSeparator is refused: numbers are read "
        "without thousand separator"}},
      {"no question mark", german, ',', '.', ":;|", ',', '.', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lambda refers to the loop's current case, so each Apply sees that case's locale instead
    // of the real system locale.
    applier->LocaleNumbers = [&c] { return c.locale; };
    options->DecimalSeparator.Value = c.decimal;
    options->ThousandSeparator.Value = c.thousand;
    options->ExpectedDelimiters.Value = c.delimiters;
    Apply();
    // FormatSettings shows what was actually applied, whatever the options hold.
    EXPECT_EQ(FormatSettings().DecimalSeparator, c.appliedDecimal);
    EXPECT_EQ(FormatSettings().ThousandSeparator, c.appliedThousand);
    EXPECT_EQ(SeparatorLines(*log), c.lines);
  }
}

// ---- The system locale, in child processes ----------------------------------------------

namespace {

// What a child reports: the separator lines of applying "?" to both options, how the number
// text 12,5 reads, and the German spreadsheet's CSV export as the parser reads it with the
// default delimiters (its heading warnings, its columns or its error).
std::string ChildReport() {
  std::string report;
  // The child starts from a reset log state and default options, so the delimiters are the default
  // ExpectedDelimiters.
  cls_Log::ResetForTests();
  auto log = std::make_unique<cls_Log>("child", nullptr);
  cls_OptionsSet options(log.get());
  // This follows the same path as "?" in both options, but with the real system locale as Qt reads
  // it in this process.
  nms_LocaleSeparators::st_Choice choice = nms_LocaleSeparators::Choose(
      nms_LocaleSeparators::SystemLocaleNumbers(), '?', '?', options.ExpectedDelimiters.Value);
  for (const nms_LocaleSeparators::st_Choice::st_Line& line : choice.Lines)
    report += (line.Warning ? "(!) " : "") + line.Text + "\n";
  ApplySeparators('?', '?', choice.Separators);
  double value = 0;
  // "12,5" reads as 12.5 only if a decimal comma is now in force.
  const bool reads = TryStrToFloat("12,5", value);
  // The value is written back with a decimal point, so the report does not depend on the locale.
  report += "12,5 reads " + (reads ? FormatRoundTrip(value, '.') : std::string("no number")) + "\n";
  // The log is cleared so that only the parser's lines are scanned below.
  log->Clear();
  cls_StreamParser parser(log.get());
  parser.SetDelimiters(options.ExpectedDelimiters.Value);
  std::unique_ptr<cls_ByteSource> source =
      cls_ByteSource::OpenFile(tavtest::DataPath("data/spreadsheet_german_locale.csv"));
  try {
    parser.Parse(*source, "");
    for (std::size_t i = 0; i < log->Lines->Count(); ++i) {
      const std::string& line = (*log->Lines)[i];
      // Only the heading warnings are kept, from their "(!) " mark on.
      if (line.find("Misplaced text") != std::string::npos) report += line.substr(line.find("(!) ")) + "\n";
    }
    for (const cls_Column* column : parser.Result) {
      report += "column:";
      for (double v : column->Samples()) report += " " + FormatRoundTrip(v, '.');
      report += "\n";
    }
  } catch (const nms_TavCommon::EParsingError& e) {
    // A parsing failure reports its message in place of the columns.
    report += e.Message + "\n";
  }
  return report;
}

}  // namespace

// The body of the child processes below; on its own it has nothing to do.
TEST(LocaleSeparatorsChild, Report) {
  // The environment variable carries the path of the report file. Without it the test is skipped,
  // so an ordinary run never writes a report.
  const char* out = std::getenv("TAV_LOCALE_REPORT");
  if (out == nullptr) GTEST_SKIP() << "runs only in the child processes of SystemLocale.SeparatorsInChildProcesses";
  EnsureGuiApplication();  // after the environment was set: Qt reads the locale from it
  // The file is opened in binary mode, so the report's bytes are written exactly as built.
  FILE* file = std::fopen(out, "wb");
  ASSERT_NE(file, nullptr);
  const std::string report = ChildReport();
  std::fwrite(report.data(), 1, report.size(), file);
  std::fclose(file);
}

TEST(SystemLocale, SeparatorsInChildProcesses) {
  EnsureGuiApplication();
  // The German export's heading pieces are reported as misplaced text. Then come three columns of
  // three samples, read with the comma as decimal and the point as grouping.
  const std::string germanColumns =
      "(!)   --  Misplaced text in heading part: Zeit\n"
      "(!)   --  Misplaced text in heading part: [s];Temperatur\n"
      "(!)   --  Misplaced text in heading part: [\xC2\xB0" "C];Druck\n"
      "(!)   --  Misplaced text in heading part: [hPa]\n"
      "column: 0 0.5 1\n"
      "column: 12.5 12.75 13\n"
      "column: 1013.25 1013.5 1012.75\n";
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;
    std::string report;
  };
  // LC_ALL or LC_NUMERIC take precedence over LANG. The French grouping is refused, so the
  // thousands in the file stop the parse. With no locale variables the C locale applies, and the
  // decimal comma itself fails.
  const Case cases[] = {
      {"LC_ALL before LANG",
       {{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}},
       "DecimalSeparator `?\xC2\xB4 takes `,\xC2\xB4 from the system locale de_DE.UTF-8\n"
       "ThousandSeparator `?\xC2\xB4 takes `.\xC2\xB4 from the system locale de_DE.UTF-8\n"
       "12,5 reads 12.5\n" +
           germanColumns},
      {"LC_NUMERIC before LANG",
       {{"LC_NUMERIC", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}},
       "DecimalSeparator `?\xC2\xB4 takes `,\xC2\xB4 from the system locale de_DE.UTF-8\n"
       "ThousandSeparator `?\xC2\xB4 takes `.\xC2\xB4 from the system locale de_DE.UTF-8\n"
       "12,5 reads 12.5\n" +
           germanColumns},
      // The grouping is no single byte: the thousands of the file are not read.
      {"French",
       {{"LANG", "fr_FR.UTF-8"}},
       "DecimalSeparator `?\xC2\xB4 takes `,\xC2\xB4 from the system locale fr_FR.UTF-8\n"
       "(!) ThousandSeparator `?\xC2\xB4 takes none: the system locale fr_FR.UTF-8 groups digits with U+202F, more "
       "than one byte\n"
       "12,5 reads 12.5\n"
       "EInvalidNumber in Line 2, Character 9 : not a valid number in data column 3\n"},
      {"no locale set",
       {},
       "DecimalSeparator `?\xC2\xB4 takes `.\xC2\xB4 from the system locale C\n"
       "ThousandSeparator `?\xC2\xB4 takes none: the system locale C groups no digits\n"
       "12,5 reads no number\n"
       "EInvalidNumber in Line 2, Character 5 : not a valid number in data column 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own temporary directory for the child's report.
    tavtest::TempDir dir;
    const std::string out = dir.File("report.txt");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The locale variables inherited from this process are removed first, so only the case's own
    // values reach the child.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG", "LANGUAGE"}) environment.remove(variable);
    for (const auto& [variable, value] : c.environment) environment.insert(variable, value);
    environment.insert("TAV_LOCALE_REPORT", QString::fromStdString(out));
    // The offscreen platform lets the child create its GUI application without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // /proc/self/exe restarts this same test binary, filtered to the child test alone.
    child.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=LocaleSeparatorsChild.Report")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // A nonzero exit code means the child test failed, and its standard output is shown with the
    // failure.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    // The report file holds the child's whole report, compared against the expected text exactly.
    EXPECT_EQ(tavtest::ReadFile(out), c.report);
  }
}
