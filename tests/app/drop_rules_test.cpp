// The effect a drag gets and the DropList a drop delivers.
#include <gtest/gtest.h>

#include <vector>

#include "app/drop.h"

namespace tamsel {
namespace {

// One row of the effect table; acceptable stands for whether the drag is one the window would take
// at all, and the other three fields are the inputs and answer of choose_drop_effect.
struct EffectCase {
  const char* name;
  bool acceptable;
  DragKeys keys;
  AllowedEffects allowed;
  DropEffect expected;
};

// The two flags are Ctrl then Shift, so kCtrl is {true, false} and kBoth presses both.
constexpr DragKeys kNoKeys{false, false};
constexpr DragKeys kCtrl{true, false};
constexpr DragKeys kShift{false, true};
constexpr DragKeys kBoth{true, true};
// The three flags are copy, move and link in that order, as kCopyOnly, kMoveOnly and kLinkOnly
// show.
constexpr AllowedEffects kAll{true, true, true};
constexpr AllowedEffects kCopyOnly{true, false, false};
constexpr AllowedEffects kMoveOnly{false, true, false};
constexpr AllowedEffects kLinkOnly{false, false, true};
constexpr AllowedEffects kMoveLink{false, true, true};
constexpr AllowedEffects kNothing{false, false, false};

// The table pins these rules: an unacceptable drag or Ctrl with Shift gives None; a move is never
// chosen, even when it is the only effect allowed or Shift asks for it; Ctrl takes only a copy;
// otherwise a copy is preferred and a link is the fallback.
TEST(ChooseDropEffect, FollowsKeysAndAllowedEffects) {
  const EffectCase cases[] = {
      {"unacceptable drag", false, kNoKeys, kAll, DropEffect::None},
      {"unacceptable with ctrl", false, kCtrl, kAll, DropEffect::None},
      {"ctrl and shift", true, kBoth, kAll, DropEffect::None},
      {"ctrl, copy allowed", true, kCtrl, kAll, DropEffect::Copy},
      {"ctrl, only move", true, kCtrl, kMoveOnly, DropEffect::None},
      {"ctrl, only link", true, kCtrl, kLinkOnly, DropEffect::None},
      {"shift asks for a move and gets a copy", true, kShift, kAll, DropEffect::Copy},
      {"shift, only copy", true, kShift, kCopyOnly, DropEffect::Copy},
      {"shift, only move: never a move", true, kShift, kMoveOnly, DropEffect::None},
      {"shift, move or link", true, kShift, kMoveLink, DropEffect::Link},
      {"no keys prefers copy", true, kNoKeys, kAll, DropEffect::Copy},
      {"no keys, move or link: the link", true, kNoKeys, kMoveLink, DropEffect::Link},
      {"no keys, only move: never a move", true, kNoKeys, kMoveOnly, DropEffect::None},
      {"no keys, only link", true, kNoKeys, kLinkOnly, DropEffect::Link},
      {"no keys, nothing allowed", true, kNoKeys, kNothing, DropEffect::None},
  };
  // The case name goes into the failure message, so a failing row can be found without a debugger.
  for (const EffectCase& c : cases) {
    EXPECT_EQ(choose_drop_effect(c.acceptable, c.keys, c.allowed), c.expected) << c.name;
  }
}

struct ListCase {
  const char* name;
  std::vector<Text> paths;
  Text expected;
};

// An empty list gives an empty text. One path comes back bare. Two or more paths are joined in
// source order, each followed by CR LF, and duplicates are kept.
TEST(BuildDropList, OnePathAloneOtherwiseEveryPathEndsInCrLf) {
  // 703 characters in all, so a single path is passed on whole and never cut to a length limit.
  const Text long_path = "D:\\" + Text(700, 'x');
  const ListCase cases[] = {
      {"none", {}, ""},
      {"one file", {"D:\\a.txt"}, "D:\\a.txt"},
      {"a drive root", {"C:\\"}, "C:\\"},
      {"file and folder", {"D:\\a.txt", "D:\\docs"}, "D:\\a.txt\r\nD:\\docs\r\n"},
      {"three in source order",
       {"D:\\z", "D:\\\xB1\xB8\xB7\xDD\\\xCE\xC4.txt", "D:\\a"},
       "D:\\z\r\nD:\\\xB1\xB8\xB7\xDD\\\xCE\xC4.txt\r\nD:\\a\r\n"},
      {"duplicates kept", {"D:\\a", "D:\\a"}, "D:\\a\r\nD:\\a\r\n"},
      {"a long path whole", {long_path}, long_path},
  };
  for (const ListCase& c : cases) {
    EXPECT_EQ(build_drop_list(c.paths), c.expected) << c.name;
  }
  // Worked length: "D:\a.txt" is 8 characters and "D:\docs" 7, and each gets a 2-byte CR LF, so 10
  // + 9 = 19.
  EXPECT_EQ(build_drop_list({"D:\\a.txt", "D:\\docs"}).size(), 19u);
}

}  // namespace
}  // namespace tamsel
