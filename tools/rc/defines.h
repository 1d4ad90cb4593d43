// Named constants: the #define lines of the script and of the headers it
// reads (the platform's own headers, so the script and the code always agree),
// and the integer expressions that use them.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lexer.h"

namespace rc {

class Defines {
 public:
  explicit Defines(std::vector<std::string> includeDirs) : includeDirs_(std::move(includeDirs)) {}

  // A "#define NAME body" line (without the '#'); function-like macros are skipped.
  void DefineLine(const std::string& directive, const std::string& file, int line);
  // Reads the #define lines of a C or C++ header and of the headers it includes.
  // A header that cannot be found is an error for a script's #include only.
  void IncludeHeader(const std::string& name, const std::string& fromDir, bool required,
                     const std::string& file, int line);
  bool IsDefined(const std::string& name) const { return macros_.count(name) != 0; }

  // Evaluates an integer expression starting at tokens[pos], moving pos past it.
  long long Expression(const std::vector<Token>& tokens, size_t& pos, const std::string& file);
  // One operand of a '|' list (no '|' inside unless in parentheses).
  long long Term(const std::vector<Token>& tokens, size_t& pos, const std::string& file);

 private:
  struct Macro {
    std::vector<Token> body;
    std::string file;
  };
  std::optional<long long> MacroValue(const std::string& name);

  long long Binary(const std::vector<Token>& t, size_t& pos, const std::string& file, int level);
  long long Unary(const std::vector<Token>& t, size_t& pos, const std::string& file);

  std::vector<std::string> includeDirs_;
  std::map<std::string, Macro> macros_;
  std::set<std::string> readHeaders_;
  std::set<std::string> expanding_;
};

}  // namespace rc
