#pragma once

// The tool windows' named widgets that are not inputs (inputs.h), by what they show: with the
// catalogue, how a window's code reaches its form's widgets.
namespace toolwidget {

// "Ветер и удержание"
inline constexpr const char* windAtCraft = "lineEditWindAtCraft"; // m/s, the wind's speed at the craft
inline constexpr const char* airspeed = "lineEditAirspeed";       // m/s, the craft's speed in the air
inline constexpr const char* holdError = "lineEditHoldError";     // m, from the hold point

// "Графики"
inline constexpr const char* plotSpan = "spanBox"; // the time span the plots show, its data in s

} // namespace toolwidget
