#pragma once

// The inputs declared once (declaredinputs.inc), by name, in the catalogue's order. The fields
// table places each one's column by it; the catalogue builds each one's row from the same line.
enum class DeclaredInput {
#define INPUT(member, ...) member,
#include "declaredinputs.inc"
#undef INPUT
};

inline constexpr int declaredInputCount = 0
#define INPUT(member, ...) +1
#include "declaredinputs.inc"
#undef INPUT
    ;
