/*
 * Splits source text into tokens in one pass and closes the list with an End token. Run skips
 * blanks and comments, hands a '#' that opens a line to Directive and other characters to Next,
 * which calls Number and Text for those kinds. These methods share pos_ and line_: each starts on
 * its first character and leaves pos_ just behind what it consumed, so the next step can go on
 * from there. Bad input throws an Error with the current line, or for an open comment the line
 * where it began.
 */
#include "lexer.h"

#include <cctype>

#include "win16/run.h"
#include "rc_error.h"

namespace rc {
namespace {

class Lexer {
 public:
  Lexer(const std::string& source, const std::string& file) : s_(source), file_(file) {}

  std::vector<Token> Run() {
    std::vector<Token> out;
    // Stays true over blanks and comments, so an indented '#' still opens a directive; elsewhere
    // '#' reaches Next and fails.
    bool lineStart = true;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\n') {
        ++line_, ++pos_, lineStart = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '/' && Peek(1) == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else if (c == '/' && Peek(1) == '*') {
        SkipBlockComment();
      } else if (c == '#' && lineStart) {
        out.push_back(Directive());
      } else {
        lineStart = false;
        out.push_back(Next());
      }
    }
    out.push_back({TokenKind::End, "", 0, line_});
    return out;
  }

 private:
  char Peek(size_t ahead) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }

  [[noreturn]] void Fail(const std::string& message) const { throw Error(file_, line_, message); }

  void SkipBlockComment() {
    int start = line_;
    for (pos_ += 2; pos_ < s_.size(); ++pos_) {
      if (s_[pos_] == '\n') ++line_;
      if (s_[pos_] == '*' && Peek(1) == '/') {
        pos_ += 2;
        return;
      }
    }
    throw Error(file_, start, "unterminated comment");
  }

  // A preprocessor line, with continued lines joined and comments dropped.
  Token Directive() {
    Token t{TokenKind::Directive, "", 0, line_};
    // Stops on the newline without consuming it, so that Run counts it and sets lineStart again.
    for (++pos_; pos_ < s_.size() && s_[pos_] != '\n'; ++pos_) {
      if (s_[pos_] == '\\' && Peek(1) == '\n') {
        ++pos_, ++line_;
      } else if (s_[pos_] == '/' && Peek(1) == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        break;
      } else if (s_[pos_] == '/' && Peek(1) == '*') {
        SkipBlockComment();
        // SkipBlockComment ends behind the comment and the loop is about to advance, so one step
        // back keeps the next character. The space added below keeps the words on both sides
        // apart.
        --pos_;
        t.text += ' ';
      } else {
        t.text += s_[pos_];
      }
    }
    return t;
  }

  Token Next() {
    Token t{TokenKind::Punct, "", 0, line_};
    char c = s_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      t.kind = TokenKind::Name;
      while (pos_ < s_.size() &&
             (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
        t.text += s_[pos_++];
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      t.kind = TokenKind::Number;
      t.number = Number(t.text);
    } else if (c == '"') {
      t.kind = TokenKind::Text;
      t.text = Text();
    } else if (std::string("{}(),|&+-~*/<>").find(c) != std::string::npos) {
      t.text = std::string(1, c);
      ++pos_;
      // "<<" and ">>" become one token each, as Defines expects them; pos_ has already moved,
      // hence Peek(0).
      if ((c == '<' || c == '>') && Peek(0) == c) t.text += s_[pos_++];
    } else {
      Fail(std::string("unexpected character '") + c + "'");
    }
    return t;
  }

  long long Number(std::string& spelling) {
    size_t start = pos_;
    int base = 10;
    // A leading zero alone does not change the base, so 010 is ten.
    if (s_[pos_] == '0' && (Peek(1) == 'x' || Peek(1) == 'X')) base = 16, pos_ += 2;
    long long value = 0;
    size_t digits = 0;
    for (; pos_ < s_.size(); ++pos_, ++digits) {
      char c = char(std::tolower(static_cast<unsigned char>(s_[pos_])));
      int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
              : (base == 16 && c >= 'a' && c <= 'f')      ? c - 'a' + 10
                                                          : -1;
      if (d < 0) break;
      value = value * base + d;
      // Checked after each digit, so value stays far from the limits of long long.
      if (value > 0xFFFFFFFFLL) Fail("number too large");
    }
    if (digits == 0) Fail("malformed number");
    // Suffix letters are skipped without effect; another letter, as in 12ab, is an error.
    while (pos_ < s_.size() && (std::toupper(static_cast<unsigned char>(s_[pos_])) == 'L' ||
                                std::toupper(static_cast<unsigned char>(s_[pos_])) == 'U'))
      ++pos_;
    if (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
      Fail("malformed number");
    spelling = s_.substr(start, pos_ - start);
    return value;
  }

  // A quoted text: UTF-8 runs are converted to code page 932; \x escapes give
  // code page 932 bytes as they are.
  std::string Text() {
    std::string out, utf8;
    auto flush = [&] {
      auto converted = run::Utf8ToCp932(utf8);
      if (!converted) Fail("text cannot be written in code page 932: \"" + utf8 + "\"");
      out += *converted;
      utf8.clear();
    };
    for (++pos_;; ++pos_) {
      if (pos_ >= s_.size() || s_[pos_] == '\n') Fail("unterminated text");
      char c = s_[pos_];
      if (c == '"') {
        if (Peek(1) != '"') break;
        utf8 += '"';  // "" inside a text stands for one quote
        ++pos_;
      } else if (c == '\\') {
        char e = Peek(1);
        ++pos_;
        switch (e) {
          case 'r':
            utf8 += '\r';
            break;
          case 'n':
            utf8 += '\n';
            break;
          case 't':
            utf8 += '\t';
            break;
          case '"':
            utf8 += '"';
            break;
          case '\\':
            utf8 += '\\';
            break;
          case 'x': {
            int value = 0, digits = 0;
            // At most two digits are taken: \x414 gives the byte 41 hex and then a plain 4.
            while (digits < 2 && std::isxdigit(static_cast<unsigned char>(Peek(1)))) {
              char h = char(std::tolower(static_cast<unsigned char>(s_[++pos_])));
              value = value * 16 +
                      (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : h - 'a' + 10);
              ++digits;
            }
            if (digits == 0 || value == 0) Fail("malformed \\x escape");
            // Pending UTF-8 is converted first, to keep the order and to keep the raw byte out of
            // the conversion.
            flush();
            out += char(value);
            break;
          }
          default:
            Fail(std::string("unknown escape \\") + e);
        }
      } else {
        utf8 += c;
      }
    }
    ++pos_;
    flush();
    return out;
  }

  // Both are references, so the strings must outlive the Lexer; Tokenize uses it up within one
  // expression.
  const std::string& s_;
  const std::string& file_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<Token> Tokenize(const std::string& source, const std::string& file) {
  return Lexer(source, file).Run();
}

}  // namespace rc
