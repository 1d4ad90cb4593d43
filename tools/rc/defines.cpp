/*
 * Collects #define lines as token lists and works out integer expressions over them when asked.
 * IncludeHeader joins the continued lines of a header, passes its defines to DefineLine and calls
 * itself for nested includes. DefineLine stores the body unevaluated, so a constant may use names
 * that are defined later. Expression and Term both enter the precedence climb in Binary, which
 * ends in Unary; for a name, Unary goes through MacroValue back to Expression on the stored body.
 * The shared pos moves forward as tokens are consumed.
 */
#include "defines.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "rc_error.h"

namespace rc {
namespace {

// There is no bounds check: the End token that Tokenize appends stops the parser, since no rule
// here steps past it.
bool IsPunct(const std::vector<Token>& t, size_t pos, const char* p) {
  return t[pos].kind == TokenKind::Punct && t[pos].text == p;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Binary operators by precedence level, loosest first.
const std::vector<std::vector<std::string>> kLevels = {
    {"|"}, {"&"}, {"<<", ">>"}, {"+", "-"}, {"*", "/"}};

}  // namespace

void Defines::DefineLine(const std::string& directive, const std::string& file, int line) {
  size_t p = directive.find_first_not_of(" \t", directive.find("define") + 6);
  if (p == std::string::npos) throw Error(file, line, "#define without a name");
  size_t end = p;
  while (end < directive.size() &&
         (std::isalnum(static_cast<unsigned char>(directive[end])) || directive[end] == '_'))
    ++end;
  std::string name = directive.substr(p, end - p);
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
    throw Error(file, line, "#define without a name");
  // Only a parenthesis directly after the name makes a function-like macro; "A (1)" is a constant
  // with a parenthesised body.
  if (end < directive.size() && directive[end] == '(') return;  // a function-like macro
  Macro m{{}, file};
  try {
    m.body = Tokenize(directive.substr(end), file);
  } catch (const Error&) {
    m.body.clear();  // not an expression: unusable as a constant
  }
  for (Token& t : m.body) t.line = line;
  macros_[name] = std::move(m);
}

void Defines::IncludeHeader(const std::string& name, const std::string& fromDir, bool required,
                            const std::string& file, int line) {
  namespace fs = std::filesystem;
  std::vector<std::string> dirs = {fromDir};
  dirs.insert(dirs.end(), includeDirs_.begin(), includeDirs_.end());
  std::string found;
  for (const std::string& d : dirs) {
    std::error_code ec;
    if (fs::is_regular_file(fs::path(d) / name, ec)) {
      found = fs::weakly_canonical(fs::path(d) / name, ec).string();
      break;
    }
  }
  if (found.empty()) {
    if (required) throw Error(file, line, "cannot find \"" + name + "\"");
    return;
  }
  // The path is recorded before the file is read, so headers that include each other do not
  // recurse without end, and a second include of one does nothing.
  if (!readHeaders_.insert(found).second) return;
  std::istringstream in(ReadFile(found));
  std::string text, here = fs::path(found).parent_path().string();
  int lineNo = 0, start = 0;
  for (std::string l; std::getline(in, l);) {
    ++lineNo;
    if (text.empty()) start = lineNo;
    bool continued = !l.empty() && l.back() == '\\';
    text += continued ? l.substr(0, l.size() - 1) : l;
    if (continued) continue;
    size_t p = text.find_first_not_of(" \t");
    if (p != std::string::npos && text[p] == '#') {
      std::string d = text.substr(p + 1);
      d.erase(0, d.find_first_not_of(" \t"));
      if (size_t c = d.find("//"); c != std::string::npos) d.erase(c);
      if (d.rfind("define", 0) == 0 && d.size() > 6 && (d[6] == ' ' || d[6] == '\t')) {
        DefineLine(d, found, start);
      } else if (d.rfind("include", 0) == 0) {
        size_t q = d.find_first_of("\"<"), e = d.find_first_of("\">", q + 1);
        if (q != std::string::npos && e != std::string::npos)
          IncludeHeader(d.substr(q + 1, e - q - 1), here, false, found, start);
      }
    }
    text.clear();
  }
}

std::optional<long long> Defines::MacroValue(const std::string& name) {
  auto it = macros_.find(name);
  // A body of fewer than two tokens holds at most the End token. A name already in expanding_ is
  // being evaluated further up the call chain, so a macro that refers to itself gets no value
  // instead of endless recursion.
  if (it == macros_.end() || it->second.body.size() < 2 || expanding_.count(name))
    return std::nullopt;
  expanding_.insert(name);
  std::optional<long long> value;
  try {
    const Macro& m = it->second;
    size_t pos = 0;
    long long v = Expression(m.body, pos, m.file);
    // Leftover tokens void the result: a body of "1 2" has no value.
    if (m.body[pos].kind == TokenKind::End) value = v;
  } catch (const Error&) {
  }
  // Reached after a caught Error too; a name left in the set would not evaluate again.
  expanding_.erase(name);
  return value;
}

long long Defines::Expression(const std::vector<Token>& t, size_t& pos, const std::string& file) {
  return Binary(t, pos, file, 0);
}

long long Defines::Term(const std::vector<Token>& t, size_t& pos, const std::string& file) {
  return Binary(t, pos, file, 1);
}

// Each operand is read one level tighter, and the loop folds to the left: 10 - 3 - 2 goes 10, 7,
// 5. In 1 + 2 * 3 the right operand of '+' is read at the '*' level, giving 7.
long long Defines::Binary(const std::vector<Token>& t, size_t& pos, const std::string& file,
                          int level) {
  if (level == int(kLevels.size())) return Unary(t, pos, file);
  long long v = Binary(t, pos, file, level + 1);
  for (;;) {
    std::string op;
    for (const std::string& o : kLevels[level])
      if (IsPunct(t, pos, o.c_str())) op = o;
    if (op.empty()) return v;
    int line = t[pos].line;
    ++pos;
    long long r = Binary(t, pos, file, level + 1);
    // Shift counts are cut to five bits and a left shift to 32 bits, so 1 << 31 is 2147483648 and
    // stays positive.
    if (op == "|")
      v |= r;
    else if (op == "&")
      v &= r;
    else if (op == "<<")
      v = (v << (r & 31)) & 0xFFFFFFFFLL;
    else if (op == ">>")
      v >>= (r & 31);
    else if (op == "+")
      v += r;
    else if (op == "-")
      v -= r;
    else if (op == "*")
      v *= r;
    else if (r == 0)
      throw Error(file, line, "division by zero");
    else
      v /= r;
  }
}

// Signs bind tighter than the binary operators, so -2 + 3 is 1. '~' is masked to 32 bits, so ~0 is
// 4294967295, while '-' keeps its negative value.
long long Defines::Unary(const std::vector<Token>& t, size_t& pos, const std::string& file) {
  const Token& tok = t[pos];
  if (IsPunct(t, pos, "-")) return -Unary(t, ++pos, file);
  if (IsPunct(t, pos, "+")) return Unary(t, ++pos, file);
  if (IsPunct(t, pos, "~")) return ~Unary(t, ++pos, file) & 0xFFFFFFFFLL;
  if (IsPunct(t, pos, "(")) {
    long long v = Expression(t, ++pos, file);
    if (!IsPunct(t, pos, ")")) throw Error(file, t[pos].line, "')' expected");
    ++pos;
    return v;
  }
  if (tok.kind == TokenKind::Number) {
    ++pos;
    return tok.number;
  }
  if (tok.kind == TokenKind::Name) {
    auto v = MacroValue(tok.text);
    if (!v)
      throw Error(file, tok.line,
                  IsDefined(tok.text) ? tok.text + " is not a number" : "unknown name " + tok.text);
    ++pos;
    return *v;
  }
  throw Error(file, tok.line,
              tok.kind == TokenKind::End ? "number expected at the end"
                                         : "number expected before '" + tok.text + "'");
}

}  // namespace rc
