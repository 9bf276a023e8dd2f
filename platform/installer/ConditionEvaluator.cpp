#include "platform/installer/ConditionEvaluator.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/Environment.h"
#include "platform/TextCase.h"

namespace installer {
namespace {

// A condition nested deeper than this (parentheses, NOT) is refused rather
// than read with ever deeper calls.
constexpr int kMaxDepth = 200;

struct Token {
  enum class Kind { End, Open, Close, Keyword, Operator, Identifier, Environment, Literal, Integer };
  Kind kind = Kind::End;
  std::string text;  // keyword in upper case, operator without "~", name, literal text
  bool ignoreCase = false;
  long integer = 0;
};

struct Operand {
  std::string text;
  bool isInteger = false;     // the value reads as an integer
  bool isIntegerLiteral = false;
  long integer = 0;
};

class ConditionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

bool ReadInteger(const std::string& text, long* value) {
  if (text.empty()) return false;
  std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (start == text.size()) return false;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  errno = 0;
  const long parsed = std::strtol(text.c_str(), nullptr, 10);
  if (errno != 0 || parsed < INT_MIN || parsed > INT_MAX) return false;
  *value = parsed;
  return true;
}

class Lexer {
 public:
  explicit Lexer(const std::string& text) : text_(text) {}

  Token Next() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    Token token;
    if (pos_ >= text_.size()) return token;
    const char c = text_[pos_];
    if (c == '(' || c == ')') {
      token.kind = c == '(' ? Token::Kind::Open : Token::Kind::Close;
      ++pos_;
      return token;
    }
    if (c == '"') {
      const std::size_t close = text_.find('"', pos_ + 1);
      if (close == std::string::npos) throw ConditionError("a literal text has no closing quotation mark");
      token.kind = Token::Kind::Literal;
      token.text = text_.substr(pos_ + 1, close - pos_ - 1);
      pos_ = close + 1;
      return token;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '-' && pos_ + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
      std::size_t end = pos_ + 1;
      while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end]))) ++end;
      if (end < text_.size() && IsNameChar(text_[end])) throw ConditionError("'" + Rest() + "' is not a value");
      token.kind = Token::Kind::Integer;
      if (!ReadInteger(text_.substr(pos_, end - pos_), &token.integer)) {
        throw ConditionError("the integer " + text_.substr(pos_, end - pos_) + " is out of range");
      }
      pos_ = end;
      return token;
    }
    if (c == '%') {
      std::size_t end = pos_ + 1;
      while (end < text_.size() && IsNameChar(text_[end])) ++end;
      if (end == pos_ + 1) throw ConditionError("'%' is not followed by a variable name");
      token.kind = Token::Kind::Environment;
      token.text = text_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end;
      return token;
    }
    if (c == '$' || c == '?' || c == '&' || c == '!') {
      throw ConditionError("component and feature states ('" + Rest() + "') are not known here");
    }
    if (IsNameStart(c)) {
      std::size_t end = pos_ + 1;
      while (end < text_.size() && IsNameChar(text_[end])) ++end;
      token.text = text_.substr(pos_, end - pos_);
      const std::string upper = Upper(token.text);
      if (upper == "NOT" || upper == "AND" || upper == "OR" || upper == "XOR" || upper == "EQV" || upper == "IMP") {
        token.kind = Token::Kind::Keyword;
        token.text = upper;
      } else {
        token.kind = Token::Kind::Identifier;
      }
      pos_ = end;
      return token;
    }
    return ReadOperator();
  }

 private:
  Token ReadOperator() {
    Token token;
    token.kind = Token::Kind::Operator;
    if (text_[pos_] == '~') {
      token.ignoreCase = true;
      ++pos_;
    }
    static const char* const kOperators[] = {"<>", "<=", ">=", "><", "<<", ">>", "=", "<", ">"};
    for (const char* op : kOperators) {
      const std::string text(op);
      if (text_.compare(pos_, text.size(), text) == 0) {
        token.text = text;
        pos_ += text.size();
        return token;
      }
    }
    throw ConditionError("'" + Rest() + "' cannot be read");
  }

  std::string Rest() const { return text_.substr(pos_, 20); }

  const std::string& text_;
  std::size_t pos_ = 0;
};

class Parser {
 public:
  Parser(const std::string& text, const ConditionEvaluator::PropertyLookup& property)
      : lexer_(text), property_(property) {
    Advance();
  }

  bool ParseWhole() {
    const bool value = Expression(0);
    if (current_.kind != Token::Kind::End) throw ConditionError("unexpected text after the end of the condition");
    return value;
  }

 private:
  void Advance() { current_ = lexer_.Next(); }
  bool AtKeyword(const char* keyword) const {
    return current_.kind == Token::Kind::Keyword && current_.text == keyword;
  }

  // The binary logical operators from the lowest precedence to the highest.
  bool Expression(int depth) { return Binary(0, depth); }

  bool Binary(int level, int depth) {
    static const char* const kLevels[] = {"IMP", "EQV", "XOR", "OR", "AND"};
    constexpr int kLevelCount = 5;
    if (level == kLevelCount) return Factor(depth);
    bool left = Binary(level + 1, depth);
    while (AtKeyword(kLevels[level])) {
      Advance();
      const bool right = Binary(level + 1, depth);
      switch (level) {
        case 0: left = !left || right; break;
        case 1: left = left == right; break;
        case 2: left = left != right; break;
        case 3: left = left || right; break;
        default: left = left && right; break;
      }
    }
    return left;
  }

  bool Factor(int depth) {
    if (depth > kMaxDepth) throw ConditionError("the condition is nested too deeply");
    if (AtKeyword("NOT")) {
      Advance();
      return !Factor(depth + 1);
    }
    return Term(depth);
  }

  bool Term(int depth) {
    if (current_.kind == Token::Kind::Open) {
      Advance();
      const bool value = Expression(depth + 1);
      if (current_.kind != Token::Kind::Close) throw ConditionError("a parenthesis is not closed");
      Advance();
      return value;
    }
    const Operand left = Value();
    if (current_.kind != Token::Kind::Operator) return left.isIntegerLiteral ? left.integer != 0 : !left.text.empty();
    const Token op = current_;
    Advance();
    const Operand right = Value();
    return Compare(left, op, right);
  }

  Operand Value() {
    Operand operand;
    switch (current_.kind) {
      case Token::Kind::Integer:
        operand.isInteger = operand.isIntegerLiteral = true;
        operand.integer = current_.integer;
        operand.text = std::to_string(current_.integer);
        break;
      case Token::Kind::Literal:
        operand.text = current_.text;
        break;
      case Token::Kind::Identifier:
        if (!property_(current_.text, &operand.text)) operand.text.clear();
        operand.isInteger = ReadInteger(operand.text, &operand.integer);
        break;
      case Token::Kind::Environment:
        if (!platform::GetEnvIgnoringCase(current_.text, &operand.text)) operand.text.clear();
        operand.isInteger = ReadInteger(operand.text, &operand.integer);
        break;
      case Token::Kind::End:
        throw ConditionError("the condition ends where a value is expected");
      default:
        throw ConditionError("a value is expected before '" + current_.text + "'");
    }
    Advance();
    return operand;
  }

  static bool Compare(const Operand& left, const Token& op, const Operand& right) {
    if (left.isInteger && right.isInteger) return CompareIntegers(left.integer, op.text, right.integer);
    if (left.isIntegerLiteral || right.isIntegerLiteral) return op.text == "<>";  // an integer against a text
    return CompareTexts(left.text, op, right.text);
  }

  static bool CompareIntegers(long left, const std::string& op, long right) {
    if (op == "=") return left == right;
    if (op == "<>") return left != right;
    if (op == "<") return left < right;
    if (op == ">") return left > right;
    if (op == "<=") return left <= right;
    if (op == ">=") return left >= right;
    const unsigned long bits = static_cast<unsigned long>(left) & 0xFFFFFFFFul;
    if (op == "><") return (bits & (static_cast<unsigned long>(right) & 0xFFFFFFFFul)) != 0;
    if (op == "<<") return static_cast<long>((bits >> 16) & 0xFFFF) == right;
    return static_cast<long>(bits & 0xFFFF) == right;  // ">>"
  }

  static bool CompareTexts(std::string left, const Token& op, std::string right) {
    if (op.ignoreCase) {
      left = platform::UpperCaseText(left);
      right = platform::UpperCaseText(right);
    }
    const int order = left.compare(right);
    if (op.text == "=") return order == 0;
    if (op.text == "<>") return order != 0;
    if (op.text == "<") return order < 0;
    if (op.text == ">") return order > 0;
    if (op.text == "<=") return order <= 0;
    if (op.text == ">=") return order >= 0;
    if (op.text == "><") return left.find(right) != std::string::npos;
    if (op.text == "<<") return left.compare(0, right.size(), right) == 0;
    return left.size() >= right.size() && left.compare(left.size() - right.size(), right.size(), right) == 0;
  }

  Lexer lexer_;
  const ConditionEvaluator::PropertyLookup& property_;
  Token current_;
};

}  // namespace

ConditionEvaluator::Result ConditionEvaluator::Evaluate(const std::string& condition, std::string* problem) const {
  if (condition.find_first_not_of(" \t\r\n") == std::string::npos) return Result::None;
  try {
    Parser parser(condition, property_);
    return parser.ParseWhole() ? Result::True : Result::False;
  } catch (const ConditionError& error) {
    if (problem) *problem = error.what();
    return Result::Error;
  }
}

}  // namespace installer
