// The index sequences of the resample directive: texts, largest index, count, stretching
// and the indexes they yield.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "import/Unt_importexport.h"
#include "platform/Exceptions.h"

using nms_TavCommon::cls_IndexSequence;
using nms_TavCommon::cls_SimpleIndexSequence;

namespace {

// Parses into a fresh sequence; Parse on an existing sequence appends intervals, as
// ParseAndToString shows.
cls_IndexSequence Sequence(const std::string& text) {
  cls_IndexSequence sequence;
  sequence.Parse(text);
  return sequence;
}

// Sample i equals i, so gathered samples show which indexes were taken.
std::vector<double> Ramp(std::size_t n) {
  std::vector<double> samples(n);
  std::iota(samples.begin(), samples.end(), 0.0);
  return samples;
}

}  // namespace

// Without a step the direction gives +1 or -1; a given step takes the sign of the direction, so -3
// in "0:-3:10" becomes 3, and 0.4 rounds to 0. Numbers are evaluated ("10+5") and rounded (2.5 to
// 3, 7.5 to 8), and 1e300 clamps to the 32-bit limits, the negative step to -2147483647.
TEST(SimpleIndexSequence, ParsesTwoOrThreeNumbers) {
  struct Case {
    std::string Text;
    std::int32_t Start, Step, End;
  } cases[] = {
      {"0:10", 0, 1, 10},      {"10:0", 10, -1, 0},       {"0:2:10", 0, 2, 10},
      {"10:2:0", 10, -2, 0},   {"0:-3:10", 0, 3, 10},     {"0:0.4:10", 0, 0, 10},
      {"5:5", 5, 1, 5},        {"10+5 : 20", 15, 1, 20},  {"2.5:7.5", 3, 1, 8},
      {"0:1e300", 0, 1, 2147483647}, {"0:-1e300:-1e300", 0, -2147483647, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    cls_SimpleIndexSequence s;
    s.Parse(c.Text);
    EXPECT_EQ(s.Start, c.Start);
    EXPECT_EQ(s.Step, c.Step);
    EXPECT_EQ(s.End, c.End);
  }
}

// Only two or three numbers form a sequence; number positions count from 0.
TEST(SimpleIndexSequence, OtherCountsRaiseConvertError) {
  struct Case {
    std::string Text;
    std::string Message;
  } cases[] = {
      {"5", "Invalid sequence (declared with 1 numbers)"},
      {"1:2:3:4", "Invalid sequence (declared with 4 numbers)"},
      {"1:x", "Invalid number 'x' in position 1"},
      {"", "Invalid number '' in position 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    cls_SimpleIndexSequence s;
    try {
      s.Parse(c.Text);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message, c.Message);
    }
  }
}

// Text outside brackets is ignored, and every interval is written back with its step.
TEST(IndexSequence, ParseAndToString) {
  struct Case {
    std::string Text;
    std::string Written;
  } cases[] = {
      {"[20:30)[0:20)[30:2:100)", "[20:1:30)[0:1:20)[30:2:100)"},
      {"keep [10:0) this", "[10:-1:0)"},
      {"no intervals", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Sequence(c.Text).ToString(), c.Written);
  }
  cls_IndexSequence sequence;
  sequence.Parse("[0:5)");
  sequence.Parse("[5:10)");
  EXPECT_EQ(sequence.ToString(), "[0:1:5)[5:1:10)");
}

// A failure keeps the intervals read before the bad one and drops those after it.
TEST(IndexSequence, ParseFailures) {
  cls_IndexSequence sequence;
  try {
    sequence.Parse("[0:5)[1:2:3:4)[6:7)");
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Invalid sequence (declared with 4 numbers)");
  }
  EXPECT_EQ(sequence.ToString(), "[0:1:5)");
  try {
    sequence.Parse("[0:10");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Missing right delimiter )");
  }
}

// Assign replaces the intervals instead of appending, and assigning a sequence to itself leaves it
// unchanged.
TEST(IndexSequence, AssignCopiesTheIntervals) {
  cls_IndexSequence copy = Sequence("[1:2)");
  copy.Assign(Sequence("[5:10)[0:5)"));
  EXPECT_EQ(copy.ToString(), "[5:1:10)[0:1:5)");
  copy.Assign(copy);
  EXPECT_EQ(copy.ToString(), "[5:1:10)[0:1:5)");
}

// MaxIndex is the largest start or end of any interval, -1 when there is none; "[0:3:10)" shows
// that Count need not equal the number of indexes yielded.
TEST(IndexSequence, MaxIndexAndCount) {
  struct Case {
    std::string Text;
    std::int32_t MaxIndex;
    std::int64_t Count;
    std::size_t Yielded;
  } cases[] = {
      {"", -1, 0, 0},
      {"[20:30)[0:20)[30:2:100)", 100, 65, 65},
      {"[10:10)[9:-1)", 10, 10, 10},
      {"[0:3:10)", 10, 3, 4},
      {"[0:0.4:10)", 10, 10, 10},
      {"[10:2:0)", 10, 5, 5},
      {"[-5:-1)", -1, 4, 4},
      {"[0:0)", 0, 0, 0},
      // Spans beyond 32 bits are counted in 64 bits.
      {"[-2147483648:2147483647)", 2147483647, 4294967295, 4294967295},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const cls_IndexSequence sequence = Sequence(c.Text);
    EXPECT_EQ(sequence.MaxIndex(), c.MaxIndex);
    EXPECT_EQ(sequence.Count(), c.Count);
    std::int64_t yielded = 0;
    for (const cls_SimpleIndexSequence& s : sequence) yielded += s.Yield();
    EXPECT_EQ(yielded, static_cast<std::int64_t>(c.Yielded));
  }
}

// Starts and ends are multiplied by Size / MaxIndex and rounded, and steps are kept: "[5:10)" to 3
// gives 5·0.3 = 1.5, written 2, and 10 gives 3; "[9:-1)" to 10 gives 10 and -1.
TEST(IndexSequence, RescaleStretchesStartsAndEnds) {
  struct Case {
    std::string Text;
    std::size_t Size;
    std::string Rescaled;
  } cases[] = {
      {"[0:2:10)", 20, "[0:2:20)"},
      {"[0:2:10)", 25, "[0:2:25)"},
      {"[9:-1)", 10, "[10:-1:-1)"},
      {"[5:10)[0:5)", 10, "[5:1:10)[0:1:5)"},
      {"[5:10)[0:5)", 3, "[2:1:3)[0:1:2)"},
      {"[0:10)", 0, "[0:1:0)"},
      // Without a positive largest index there is no length to stretch.
      {"[0:0)", 10, "[0:1:0)"},
      {"[-5:-1)", 10, "[-5:1:-1)"},
      {"", 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text + " to " + std::to_string(c.Size));
    cls_IndexSequence sequence = Sequence(c.Text);
    sequence.Rescale(c.Size);
    EXPECT_EQ(sequence.ToString(), c.Rescaled);
  }
}

// Intervals are walked in the order written, each from its start in its step's direction, stopping
// before the end.
TEST(IndexSequence, GeneratesIndexesInIntervalOrder) {
  struct Case {
    std::string Text;
    std::vector<std::int64_t> Indexes;
  } cases[] = {
      {"[5:10)[0:5)", {5, 6, 7, 8, 9, 0, 1, 2, 3, 4}},
      {"[10:10)[9:-1)", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"[0:2:10)", {0, 2, 4, 6, 8}},
      {"[0:3:10)", {0, 3, 6, 9}},
      {"[10:2:0)", {10, 8, 6, 4, 2}},
      {"[0:0.4:3)", {0, 1, 2}},
      // A zero step counts as +1, which never reaches a lower end.
      {"[3:0.4:0)", {}},
      {"[2147483646:2147483647)", {2147483646}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Sequence(c.Text).Indexes(), c.Indexes);
  }
}

// Gather returns the position of the first interval with an index outside 0 to Size-1, or -1 when
// all fit; samples of the intervals before it stay in target, as "[0:5)[8:12)[0:1)" keeps 0 to 4
// and names interval 1.
TEST(IndexSequence, GatherTakesSamplesOrNamesTheBadInterval) {
  struct Case {
    std::string Text;
    std::size_t Size;
    std::ptrdiff_t Bad;
    std::vector<double> Samples;
  } cases[] = {
      {"[5:10)[0:5)", 10, -1, {5, 6, 7, 8, 9, 0, 1, 2, 3, 4}},
      {"[0:2:10)", 10, -1, {0, 2, 4, 6, 8}},
      {"[0:5)[8:12)[0:1)", 10, 1, {0, 1, 2, 3, 4}},
      {"[10:-1:-1)", 10, 0, {}},
      {"[-1:3)", 10, 0, {}},
      {"[-2147483648:2147483647)", 10, 0, {}},
      {"[0:0:3)", 10, -1, {0, 1, 2}},
      {"[0:0)", 0, -1, {}},
      {"[0:1)", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const cls_IndexSequence sequence = Sequence(c.Text);
    std::vector<double> target;
    EXPECT_EQ(sequence.Gather(Ramp(c.Size), target), c.Bad);
    EXPECT_EQ(target, c.Samples);
  }
}

// The second interval spans 2^32 indexes, yet target ends up small: no room is reserved for an
// interval that is refused.
TEST(IndexSequence, GatherReservesOnlyWhatItTakes) {
  const cls_IndexSequence sequence = Sequence("[0:4)[-2147483648:2147483647)");
  std::vector<double> target;
  EXPECT_EQ(sequence.Gather(Ramp(10), target), 1);
  EXPECT_EQ(target, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_LT(target.capacity(), 1000u);
}
