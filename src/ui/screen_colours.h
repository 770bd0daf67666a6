// The colours of the PC text palette the screens use.
#pragma once

namespace corvex::colour {

// The colours of the PC text palette that the screens use.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kRed = 4;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
// A foreground of 16 or more blinks.
inline constexpr int kBlinkingWhite = 31;

}  // namespace corvex::colour
