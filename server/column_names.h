// Whether a formula can read each column under its name.
#pragma once

#include <span>
#include <string>

namespace mintor {

// Empty when every name is one a formula reads as the column's value;
// otherwise a message naming the first name that is not: not a name at
// all (a letter, then letters and digits), a built-in word (which a formula
// always reads as itself, in any letter case), a user function the setup
// lines define (which a formula calls), or a name given twice. The setup
// lines are run on an engine of its own to find their functions. May throw
// std::bad_alloc.
std::wstring ColumnNameProblem(std::span<const std::string> names, std::span<const std::string> setup);

}  // namespace mintor
