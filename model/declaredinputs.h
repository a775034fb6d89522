#pragma once

// The inputs declared once with a member of their own (panelinputs.inc, then declaredinputs.inc),
// by name, in the catalogue's order. The fields table places each one's column by it; the catalogue
// builds each one's row from the same line.
enum class DeclaredInput {
#define INPUT(part, member, ...) member,
#define ELEMENT(...)
#include "panelinputs.inc"
#undef INPUT
#define INPUT(member, ...) member,
#include "declaredinputs.inc"
#undef ELEMENT
#undef INPUT
};

inline constexpr int declaredInputCount = 0
#define INPUT(...) +1
#define ELEMENT(...)
#include "declaredinputs.inc"
#include "panelinputs.inc"
#undef ELEMENT
#undef INPUT
    ;
