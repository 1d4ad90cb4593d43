// The subset of the classic resource script that this system uses:
//   STRINGTABLE [options] BEGIN id [,] "text" ... END
//   name DIALOG [options] x, y, cx, cy  [STYLE s] [CAPTION "t"] [FONT n, "face"]
//     BEGIN controls END
//   name BITMAP [options] "file.bmp"      name ICON [options] "file.ico"
// with #define, #include of headers, comments, { } for BEGIN/END, integer
// expressions over named constants and NOT in style lists.
#include "script.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "images.h"
#include "rc_error.h"

namespace rc {
namespace {

// Bytes of code page 932 can be negative as plain char, which toupper does not accept, hence the
// unsigned parameter.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// Recursive descent over the tokens of one script, with pos_ as the only cursor. Defines and
// Module are references shared by the scripts of a run, so constants and resources add up and a
// duplicate is found across scripts too. The token list must end in an End token, because the
// cursor is used without a bounds check.
class Parser {
 public:
  Parser(std::vector<Token> tokens, std::string file, Defines& defines, Module& module)
      : t_(std::move(tokens)),
        file_(std::move(file)),
        d_(defines),
        m_(module),
        dir_(std::filesystem::path(file_).parent_path().string()) {
    // A script named without a folder has an empty parent path; "." stands for it in includes and
    // image paths.
    if (dir_.empty()) dir_ = ".";
  }

  void Run() {
    Directives();
    while (t_[pos_].kind != TokenKind::End) Statement();
  }

 private:
  // Reports at the current token. The overload with a line is for faults noticed after the cursor
  // has moved on, such as a range error.
  [[noreturn]] void Fail(const std::string& message) const {
    throw Error(file_, t_[pos_].line, message);
  }
  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw Error(file_, line, message);
  }

  const Token& Cur() const { return t_[pos_]; }
  // The word must be given in capitals, since only the token is converted. A quoted "BEGIN" is a
  // Text token and does not match.
  bool IsWord(const char* w) const {
    return Cur().kind == TokenKind::Name && Upper(Cur().text) == w;
  }
  bool IsPunct(const char* p) const { return Cur().kind == TokenKind::Punct && Cur().text == p; }
  bool IsBegin() const { return IsWord("BEGIN") || IsPunct("{"); }
  bool IsEnd() const { return IsWord("END") || IsPunct("}"); }

  std::string Describe() const {
    switch (Cur().kind) {
      case TokenKind::End:
        return "the end of the file";
      case TokenKind::Text:
        return "a text";
      default:
        return "'" + Cur().text + "'";
    }
  }

  // Handles the preprocessor lines first, so that every name is known where it is used.
  void Directives() {
    // Collects the other tokens in their order, with End still last. Run calls this while pos_ is
    // 0, so replacing t_ does not upset the cursor.
    std::vector<Token> rest;
    for (const Token& tok : t_) {
      if (tok.kind != TokenKind::Directive) {
        rest.push_back(tok);
        continue;
      }
      std::string d = tok.text;
      d.erase(0, d.find_first_not_of(" \t"));
      // A quote or angle bracket ends the word as well, so include"a.h" is recognised without a
      // blank.
      std::string word = d.substr(0, d.find_first_of(" \t\"<"));
      if (word == "define") {
        d_.DefineLine(d, file_, tok.line);
      } else if (word == "include") {
        // For include <a.h>, q is 8 and e is 12, which gives the 3 characters between them. If no
        // opening mark exists, q + 1 wraps to 0, which does no harm because q is tested next.
        size_t q = d.find_first_of("\"<"), e = d.find_first_of("\">", q + 1);
        if (q == std::string::npos || e == std::string::npos) Fail(tok.line, "malformed #include");
        d_.IncludeHeader(d.substr(q + 1, e - q - 1), dir_, true, file_, tok.line);
      } else if (word != "pragma") {
        Fail(tok.line, "unsupported directive #" + word);
      }
    }
    t_ = std::move(rest);
  }

  void Expect(const char* punct) {
    if (!IsPunct(punct)) Fail(std::string("'") + punct + "' expected before " + Describe());
    ++pos_;
  }
  void SkipComma() {
    if (IsPunct(",")) ++pos_;
  }

  long long Number() { return d_.Expression(t_, pos_, file_); }

  int16_t Coordinate() {
    // Taken before Number moves the cursor, so that a range error names the line where the value
    // starts.
    int line = Cur().line;
    long long v = Number();
    if (v < -32768 || v > 32767) Fail(line, "coordinate out of range");
    return int16_t(v);
  }

  uint16_t Id() {
    int line = Cur().line;
    long long v = Number();
    // Negative ids wrap to 16 bits: -1 is stored as 65535, and the two count as the same id.
    if (v < -32768 || v > 65535) Fail(line, "id out of range");
    return uint16_t(v);
  }

  std::string Text() {
    if (Cur().kind != TokenKind::Text) Fail("text expected before " + Describe());
    return t_[pos_++].text;
  }

  // A name, number, or text naming a resource; numbers are "#n".
  std::string Name() {
    const Token& tok = Cur();
    if (tok.kind == TokenKind::Text) return t_[pos_++].text;
    // A name defined as a constant gives its number: with IDD_MAIN defined as 101 the result is
    // "#101". An undefined name is kept as spelled, so whether a header was included decides which
    // form is stored.
    if (tok.kind == TokenKind::Number || (tok.kind == TokenKind::Name && d_.IsDefined(tok.text)))
      return "#" + std::to_string(Id());
    if (tok.kind != TokenKind::Name) Fail("name expected before " + Describe());
    return t_[pos_++].text;
  }

  // Evaluates a named constant with the same evaluator as the script's own values. It works on a
  // two-token list with its own position, so the parser's cursor stays put; the current line is
  // passed along for error messages.
  uint32_t Constant(const char* name) {
    std::vector<Token> one = {{TokenKind::Name, name, 0, Cur().line},
                              {TokenKind::End, "", 0, Cur().line}};
    size_t p = 0;
    return uint32_t(d_.Expression(one, p, file_));
  }

  // Terms joined by '|', each OR-ed into base or, after NOT, cleared from it.
  uint32_t Style(uint32_t base) {
    uint32_t v = base;
    for (;;) {
      bool clear = IsWord("NOT");
      if (clear) ++pos_;
      // Reads one term rather than a whole expression, so that '|' is left to this loop and NOT
      // affects one term only. Terms apply from left to right: base 0x50000000 with NOT WS_VISIBLE
      // | WS_BORDER becomes 0x40000000, then 0x40800000.
      uint32_t term = uint32_t(d_.Term(t_, pos_, file_));
      v = clear ? v & ~term : v | term;
      if (!IsPunct("|")) return v;
      ++pos_;
    }
  }

  // The options are accepted in any number and order and have no effect on the result.
  void SkipMemoryOptions() {
    static const char* const kOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED",     "PURE",
                                           "IMPURE",      "PRELOAD",  "LOADONCALL"};
    while (Cur().kind == TokenKind::Name && std::any_of(std::begin(kOptions), std::end(kOptions),
                                                        [&](const char* o) { return IsWord(o); }))
      ++pos_;
  }

  void Begin() {
    if (!IsBegin()) Fail("BEGIN expected before " + Describe());
    ++pos_;
  }

  void Statement() {
    // A string table has no name in front, so it must be tested before Name takes the first token.
    if (IsWord("STRINGTABLE")) {
      ++pos_;
      return StringTable();
    }
    int line = Cur().line;
    std::string name = Name();
    if (IsWord("DIALOG")) {
      ++pos_;
      return DialogStatement(name, line);
    }
    bool bitmap = IsWord("BITMAP"), icon = IsWord("ICON");
    if (!bitmap && !icon) Fail("DIALOG, BITMAP or ICON expected before " + Describe());
    ++pos_;
    SkipMemoryOptions();
    int fileLine = Cur().line;
    std::string file = Text();
    // Image files are looked up relative to the script's folder; an absolute name replaces that
    // folder.
    std::string path = (std::filesystem::path(dir_) / file).string();
    std::vector<Blob>& list = bitmap ? m_.bitmaps : m_.icons;
    // Bitmaps and icons have separate lists, so one of each may share a name. Case is ignored in
    // the comparison.
    for (const Blob& b : list)
      if (SameName(b.name, name))
        Fail(line, "a second " + std::string(bitmap ? "bitmap" : "icon") + " named " + name);
    list.push_back(
        {name, bitmap ? PackedBitmap(path, file_, fileLine) : PackedIcon(path, file_, fileLine)});
  }

  void StringTable() {
    SkipMemoryOptions();
    Begin();
    while (!IsEnd()) {
      if (Cur().kind == TokenKind::End) Fail("END expected before the end of the file");
      int line = Cur().line;
      uint16_t id = Id();
      SkipComma();
      std::string text = Text();
      // emplace leaves an existing entry alone and returns false, so the first text is never
      // overwritten silently.
      if (!m_.strings.emplace(id, text).second)
        Fail(line, "a second string with id " + std::to_string(id));
    }
    ++pos_;
  }

  void DialogStatement(const std::string& name, int line) {
    for (const Dialog& d : m_.dialogs)
      if (SameName(d.name, name)) Fail(line, "a second dialog named " + name);
    SkipMemoryOptions();
    Dialog d;
    d.name = name;
    // The comma operator fixes the reading order from left to right. Unlike in a string table, the
    // commas between the values are required.
    d.x = Coordinate(), Expect(","), d.y = Coordinate(), Expect(",");
    d.cx = Coordinate(), Expect(","), d.cy = Coordinate();
    bool styled = false, captioned = false;
    // The header statements may come in any order; if one is repeated, the last one counts.
    while (!IsBegin()) {
      if (IsWord("STYLE")) {
        ++pos_;
        // Starts from 0, so a STYLE statement replaces the default style instead of adding to it.
        d.style = Style(0);
        styled = true;
      } else if (IsWord("CAPTION")) {
        ++pos_;
        d.caption = Text();
        captioned = true;
      } else if (IsWord("FONT")) {
        ++pos_;
        int fontLine = Cur().line;
        long long size = Number();
        if (size <= 0 || size > 72) Fail(fontLine, "font size out of range");
        d.pointSize = uint16_t(size);
        Expect(",");
        d.fontName = Text();
      } else {
        Fail("STYLE, CAPTION, FONT or BEGIN expected before " + Describe());
      }
    }
    if (!styled) d.style = Constant("WS_POPUP") | Constant("WS_BORDER") | Constant("WS_SYSMENU");
    // Applied after the loop so that it holds whether CAPTION stands before or after STYLE. Even
    // an empty caption text adds the bit.
    if (captioned) d.style |= Constant("WS_CAPTION");
    // The loop above stops on BEGIN without taking it.
    ++pos_;
    while (!IsEnd()) {
      if (Cur().kind == TokenKind::End) Fail("END expected before the end of the file");
      d.controls.push_back(ControlStatement());
    }
    ++pos_;
    // Added only once END has been read, so a faulty dialog never enters the module.
    m_.dialogs.push_back(std::move(d));
  }

  // The text of a control: a text, or a resource name for an icon.
  std::string ControlText() { return Cur().kind == TokenKind::Text ? Text() : Name(); }

  void Place(Control& c, bool sizeOptional) {
    c.x = Coordinate(), Expect(","), c.y = Coordinate();
    // Without a size, cx and cy stay 0. A comma here is always taken as the start of a size, so an
    // icon that gives a style must give its size first.
    if (sizeOptional && !IsPunct(",")) return;
    Expect(","), c.cx = Coordinate(), Expect(","), c.cy = Coordinate();
  }

  Control ControlStatement() {
    Control c;
    uint32_t child = Constant("WS_CHILD") | Constant("WS_VISIBLE");
    if (IsWord("CONTROL")) {
      ++pos_;
      c.text = ControlText(), Expect(","), c.id = Id(), Expect(",");
      // An unquoted class name is accepted if it is not a defined constant, and is put in
      // capitals; a quoted one keeps its case.
      if (Cur().kind == TokenKind::Name && !d_.IsDefined(Cur().text))
        c.className = Upper(t_[pos_++].text);
      else
        c.className = Text();
      // CONTROL has its style before the position, the shorthands after it. Starting from child
      // lets NOT WS_VISIBLE hide the control.
      Expect(","), c.style = Style(child), Expect(",");
      Place(c, false);
      return c;
    }
    struct Shorthand {
      const char* word;
      const char* className;
      const char* style;
      const char* extra;
    };
    static const Shorthand kShorthands[] = {
        {"LTEXT", "STATIC", "SS_LEFT", "WS_GROUP"},
        {"CTEXT", "STATIC", "SS_CENTER", "WS_GROUP"},
        {"RTEXT", "STATIC", "SS_RIGHT", "WS_GROUP"},
        {"ICON", "STATIC", "SS_ICON", nullptr},
        {"PUSHBUTTON", "BUTTON", "BS_PUSHBUTTON", "WS_TABSTOP"},
        {"DEFPUSHBUTTON", "BUTTON", "BS_DEFPUSHBUTTON", "WS_TABSTOP"},
        {"GROUPBOX", "BUTTON", "BS_GROUPBOX", nullptr},
    };
    for (const Shorthand& s : kShorthands) {
      if (!IsWord(s.word)) continue;
      ++pos_;
      bool isIcon = std::string(s.word) == "ICON";
      c.className = s.className;
      c.text = isIcon ? ControlText() : Text();
      Expect(","), c.id = Id(), Expect(",");
      Place(c, isIcon);
      // The defaults are complete before the optional style list is read, so that the list can
      // also clear them, for example with NOT WS_TABSTOP.
      c.style = child | Constant(s.style) | (s.extra ? Constant(s.extra) : 0);
      if (IsPunct(",")) {
        ++pos_;
        c.style = Style(c.style);
      }
      return c;
    }
    Fail("a control statement expected before " + Describe());
  }

  std::vector<Token> t_;
  std::string file_;
  Defines& d_;
  Module& m_;
  // Must stay declared after file_: members are initialised in declaration order, and this one is
  // computed from file_.
  std::string dir_;
  size_t pos_ = 0;
};

}  // namespace

void ReadScript(const std::string& path, Defines& defines, Module& module) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path, 0, "cannot read the script");
  std::stringstream ss;
  ss << in.rdbuf();
  Parser(Tokenize(ss.str(), path), path, defines, module).Run();
}

}  // namespace rc
