/*
 * Checks how stored shortcut values become Qt key sequences, and how the option applier hands them
 * to the main window's actions. KeySequenceOf maps a TextToShortCut value to a single key
 * combination. Num keys gain the keypad modifier, and keys the desktop keeps move elsewhere:
 * Alt+Space goes to Ctrl+Alt+Space and the Windows keys go to Menu. Lone modifiers, lock keys and
 * mouse buttons give an empty sequence. Assignment walks the shortcuts in section order: the first
 * action to hold a key keeps it, later ones lose theirs with a warning, and zero or a key the
 * desktop cannot deliver removes the shortcut.
 */
#include "shell/actions/Unt_applyoptions_keys.h"

#include <gtest/gtest.h>

#include <QAction>
#include <memory>

#include "common/Unt_log.h"
#include "options/Unt_optionsset.h"
#include "platform/PlotWindow.h"
#include "platform/qt/GuiApplication.h"
#include "plot/Unt_tavrion.h"
#include "shell/actions/Unt_applyoptions.h"
#include "tests/shell/actions/actions_stand_in.h"
#include "tests/shell/actions/applier_fixture.h"
#include "tests/support/ScriptedPlotWindow.h"

namespace {

using nms_ApplyOptions::KeySequenceOf;

// One chord of modifiers and key, the form every expected value here takes.
QKeySequence Keys(Qt::KeyboardModifiers modifiers, Qt::Key key) { return QKeySequence(QKeyCombination(modifiers, key)); }

TEST(ShortCutKeys, KeySequencesOfShortCutValues) {
  struct Case {
    const char* text;  // in the option file's key names
    QKeySequence keys;
  };
  const Case cases[] = {
      {"Alt+E", Keys(Qt::AltModifier, Qt::Key_E)},
      {"Shift+Ctrl+Alt+Z", Keys(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, Qt::Key_Z)},
      {"1", Keys(Qt::NoModifier, Qt::Key_1)},
      {"F8", Keys(Qt::NoModifier, Qt::Key_F8)},
      {"F24", Keys(Qt::NoModifier, Qt::Key_F24)},
      {"Esc", Keys(Qt::NoModifier, Qt::Key_Escape)},
      {"BkSp", Keys(Qt::NoModifier, Qt::Key_Backspace)},
      {"Alt+Del", Keys(Qt::AltModifier, Qt::Key_Delete)},
      {"PgDn", Keys(Qt::NoModifier, Qt::Key_PageDown)},
      {"Num +", Keys(Qt::KeypadModifier, Qt::Key_Plus)},
      {"Num 0", Keys(Qt::KeypadModifier, Qt::Key_0)},
      {"Ctrl+Num /", Keys(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Slash)},
      {"=", Keys(Qt::NoModifier, Qt::Key_Equal)},
      {"Print Screen", Keys(Qt::NoModifier, Qt::Key_Print)},
      // The desktop keeps Alt+Space (the window menu) and the Windows keys; Linux has no
      // key called Print besides Print Screen.
      {"Alt+Space", Keys(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space)},
      {"Space", Keys(Qt::NoModifier, Qt::Key_Space)},
      {"Ctrl+Space", Keys(Qt::ControlModifier, Qt::Key_Space)},
      {"Alt+Left Win", Keys(Qt::AltModifier, Qt::Key_Menu)},
      {"Right Win", Keys(Qt::NoModifier, Qt::Key_Menu)},
      {"Print", Keys(Qt::NoModifier, Qt::Key_Print)},
      // Keys that never reach a shortcut.
      {"", QKeySequence()},
      {"Shift", QKeySequence()},
      {"Ctrl+Caps Lock", QKeySequence()},
      {"LButton", QKeySequence()},
      {"Key 0x07", QKeySequence()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Round trip from the option file's text to the stored value to the Qt sequence; both Print
    // Screen and Print end on Key_Print.
    EXPECT_EQ(KeySequenceOf(TextToShortCut(c.text)), c.keys);
  }
}

class ActionShortCuts : public shelltest::OptionsApplierTest {
protected:
  // The applier gets an executable folder; ShortcutOf looks an action up by its short name.
  ActionShortCuts() : OptionsApplierTest("/opt/tavrion/") {}
  QKeySequence ShortcutOf(const std::string& name) { return window->Actions[name]->shortcut(); }
};

TEST_F(ActionShortCuts, DefaultsGiveEveryActionItsKeyWithoutWarnings) {
  Apply();
  struct Case {
    const char* action;
    QKeySequence keys;
  };
  // LockY, FitToTrack and Open have no default key. TrySomething's Alt+Space arrives as
  // Ctrl+Alt+Space and EasterEgg ends on Alt+Menu. The defaults share no key, so there is no
  // warning.
  const Case cases[] = {
      {"EditOptions", Keys(Qt::AltModifier, Qt::Key_E)},
      {"Snapshot", Keys(Qt::NoModifier, Qt::Key_F2)},
      {"Abort", Keys(Qt::NoModifier, Qt::Key_Escape)},
      {"LockX", Keys(Qt::NoModifier, Qt::Key_F8)},
      {"LockY", QKeySequence()},
      {"ClearAll", Keys(Qt::AltModifier, Qt::Key_Delete)},
      {"PanMode", Keys(Qt::NoModifier, Qt::Key_3)},
      {"RemoveTrack", Keys(Qt::NoModifier, Qt::Key_Backspace)},
      {"FitToTrack", QKeySequence()},
      {"Exit", Keys(Qt::AltModifier, Qt::Key_Q)},
      {"TrySomething", Keys(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space)},
      {"EasterEgg", Keys(Qt::AltModifier, Qt::Key_Menu)},
      {"Print", Keys(Qt::NoModifier, Qt::Key_Print)},
      {"Open", QKeySequence()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    EXPECT_EQ(ShortcutOf(c.action), c.keys);
  }
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ActionShortCuts, FirstInSectionOrderKeepsASharedKey) {
  options->StoreOptions.Value = TextToShortCut("Alt+E");  // EditOptions has it
  options->Exit.Value = TextToShortCut("F8");              // ToggleLockAxes has it
  options->Demo.Value = TextToShortCut("Alt+Space");       // before the fixed one of TrySomething
  // Clashes are found after mapping. Demo's Alt+Space becomes Ctrl+Alt+Space, the same key as
  // TrySomething's fixed one, and Demo comes first, so TrySomething is the one left without a key.
  Apply();
  EXPECT_EQ(ShortcutOf("EditOptions"), Keys(Qt::AltModifier, Qt::Key_E));
  EXPECT_EQ(ShortcutOf("StoreOptions"), QKeySequence());
  EXPECT_EQ(ShortcutOf("LockX"), Keys(Qt::NoModifier, Qt::Key_F8));
  EXPECT_EQ(ShortcutOf("Exit"), QKeySequence());
  EXPECT_EQ(ShortcutOf("Demo"), Keys(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space));
  EXPECT_EQ(ShortcutOf("TrySomething"), QKeySequence());
  // Each warning names the key as the loser had it, the loser, and the action that keeps the key.
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "ShortCuts  --  Shortcut `Alt+E\xC2\xB4 of `StoreOptions\xC2\xB4 is already taken by "
                            "`EditOptions\xC2\xB4, ignored",
                            "ShortCuts  --  Shortcut `F8\xC2\xB4 of `Exit\xC2\xB4 is already taken by `LockX\xC2\xB4, ignored",
                            "ShortCuts  --  Shortcut `Alt+Space\xC2\xB4 of `TrySomething\xC2\xB4 is already taken by "
                            "`Demo\xC2\xB4, ignored",
                        }));
}

TEST_F(ActionShortCuts, KeysThatMeetOnOneQtKeyClashToo) {
  // Print Screen and the fixed Print key are one key here.
  options->Refresh.Value = TextToShortCut("Print Screen");
  Apply();
  // Refresh comes first and keeps Key_Print; the warning shows Print's own key text, not
  // Refresh's.
  EXPECT_EQ(ShortcutOf("Refresh"), Keys(Qt::NoModifier, Qt::Key_Print));
  EXPECT_EQ(ShortcutOf("Print"), QKeySequence());
  EXPECT_EQ(Warnings(), std::vector<std::string>{"ShortCuts  --  Shortcut `Print\xC2\xB4 of `Print\xC2\xB4 is already "
                                                 "taken by `Refresh\xC2\xB4, ignored"});
}

TEST_F(ActionShortCuts, ZeroOrAnUndeliverableKeyRemovesTheShortcut) {
  Apply();
  ASSERT_EQ(ShortcutOf("Exit"), Keys(Qt::AltModifier, Qt::Key_Q));
  // Zero removes the shortcut without a warning.
  options->Exit.Value = 0;
  // A lone modifier has no key: the shortcut is removed and one warning is logged.
  options->Demo.Value = TextToShortCut("Ctrl");
  Apply();
  EXPECT_EQ(ShortcutOf("Exit"), QKeySequence());
  EXPECT_EQ(ShortcutOf("Demo"), QKeySequence());
  EXPECT_EQ(Warnings(), std::vector<std::string>{"ShortCuts  --  Shortcut `Ctrl\xC2\xB4 of `Demo\xC2\xB4 has no key on "
                                                 "this desktop, ignored"});
  // The key Demo gave up is free for the next one.
  options->Exit.Value = TextToShortCut("Alt+D");
  // Each application assigns all keys afresh, so Exit, cleared before, now takes Alt+D.
  Apply();
  EXPECT_EQ(ShortcutOf("Exit"), Keys(Qt::AltModifier, Qt::Key_D));
  EXPECT_EQ(ShortcutOf("Demo"), QKeySequence());
}

TEST_F(ActionShortCuts, MissingActionIsReported) {
  // AssignShortCuts on its own, with an entry that has no action: it logs a warning naming the
  // entry.
  std::vector<nms_ApplyOptions::st_ShortCutAssignment> list{{"Nowhere", nullptr, TextToShortCut("F3")}};
  nms_ApplyOptions::AssignShortCuts(list, log.get());
  EXPECT_EQ(shelltest::Warnings(*log),
            std::vector<std::string>{"ShortCuts  --  No action `Nowhere\xC2\xB4 for its shortcut"});
}

}  // namespace
