#pragma once
// The Windows virtual-key codes the game reads by name. KeyDown is indexed by them and the
// settings file stores them, so the numbers are fixed; letters and digits are their ASCII
// capitals and digits.
#include <cstdint>

enum VirtualKey : int32_t {
  VkNone = 0,
  VkBackspace = 8,
  VkTab = 9,
  VkEnter = 13,
  VkShift = 16,
  VkCtrl = 17,
  VkAlt = 18,
  VkPause = 19,
  VkEscape = 27,
  VkSpace = 32,
  VkEnd = 35,
  VkLeft = 37,
  VkUp = 38,
  VkRight = 39,
  VkDown = 40,
  Vk0 = 48,
  Vk9 = 57,
  VkA = 65,
  VkZ = 90,
  VkPadPlus = 107,
  VkPadMinus = 109,
  VkPlus = 187,  // "=" and "+"
  VkMinus = 189,
  VkPeriod = 190,
  VkTilde = 192,  // the key left of 1
  // No key has this code: a quit request waits in KeyDown for the next frame.
  VkQuitRequest = 255,
};

// The key of a letter (either case) or a digit.
constexpr int32_t KeyOf(char c) { return c >= 'a' && c <= 'z' ? VkA + (c - 'a') : c; }
