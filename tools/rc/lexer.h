// Tokens of a resource script: names, numbers, texts (already converted to
// code page 932), punctuation and preprocessor lines.
#pragma once

#include <string>
#include <vector>

namespace rc {

enum class TokenKind { Name, Number, Text, Punct, Directive, End };

struct Token {
  TokenKind kind;
  std::string text;  // a name, a punctuation mark, the converted text, or the directive's line
  long long number = 0;
  int line = 0;
};

// Splits a whole script; malformed input throws rc::Error naming file and line.
std::vector<Token> Tokenize(const std::string& source, const std::string& file);

}  // namespace rc
