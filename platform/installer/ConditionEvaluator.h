// Evaluates a conditional statement of a package (sequence tables,
// MsiEvaluateCondition) by the documented grammar:
//
//   expression := imp-term
//   imp-term   := eqv-term { IMP eqv-term }     (lowest precedence)
//   eqv-term   := xor-term { EQV xor-term }
//   xor-term   := or-term { XOR or-term }
//   or-term    := and-term { OR and-term }
//   and-term   := factor { AND factor }
//   factor     := NOT factor | term
//   term       := "(" expression ")" | value [ comparison value ]
//   value      := property | %environment-variable | "literal" | integer
//
// Keywords are not case-sensitive, property names are. A lone value is true
// when it is a non-empty text or a non-zero integer (an unset property is
// empty). Comparisons: = <> < > <= >=, and >< (contains), << (starts with),
// >> (ends with) on texts; on two integers >< is a bitwise and, << and >>
// compare the high and low 16 bits of the left value. A "~" before the
// operator compares texts without regard to letter case. A property or
// variable whose value is an integer compares as an integer; an integer
// compared with a text that is not one gives false ("<>": true).
// Component and feature states ($ ? & !) are not known here: a condition that
// uses them cannot be read, like any other condition that breaks the grammar.
#pragma once

#include <functional>
#include <string>

namespace installer {

class ConditionEvaluator {
 public:
  enum class Result { False, True, None, Error };

  // Finds a property's value; false when it is not set.
  typedef std::function<bool(const std::string&, std::string*)> PropertyLookup;

  explicit ConditionEvaluator(PropertyLookup property) : property_(std::move(property)) {}

  // None for an empty (or all blank) condition; Error with the reason in
  // *problem when the text cannot be read.
  Result Evaluate(const std::string& condition, std::string* problem) const;

 private:
  PropertyLookup property_;
};

}  // namespace installer
