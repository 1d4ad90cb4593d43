/*
 * Turns a Module into the text of one C++ source file. EmitModule writes the strings, bitmaps,
 * icons and dialogs as arrays in an unnamed namespace, then one RESOURCE_MODULE that refers to
 * them by name with their counts. A kind without entries gets no array, and its place in the
 * module holds nullptr and the count 0. Arrays come before the tables that point to them, since
 * the generated code can only use names already declared.
 */
#include "emit.h"

#include <cstdio>
#include <sstream>

namespace rc {
namespace {

// A C++ literal of code page 932 bytes: octal escapes (which never swallow
// the next character) for everything but printable ASCII.
std::string Literal(const std::string& bytes) {
  // The loop variable is unsigned, so a byte above 7F prints as three octal digits, not as a
  // sign-extended number. Octal escapes end after three digits: 83 hex before a '1' gives \2031,
  // still two characters. '?' is escaped so that no trigraph can form.
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\' || c == '?' || c < 0x20 || c >= 0x7F) {
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

void EmitBytes(std::ostringstream& o, const std::string& name,
               const std::vector<unsigned char>& data) {
  o << "const BYTE " << name << "[] = {";
  for (size_t i = 0; i < data.size(); ++i) o << (i % 16 ? " " : "\n    ") << int(data[i]) << ",";
  o << "\n};\n";
}

// The blobs of one kind; returns the array's name, or "nullptr" when empty.
std::string EmitBlobs(std::ostringstream& o, const std::vector<Blob>& blobs,
                      const std::string& kind) {
  if (blobs.empty()) return "nullptr";
  for (size_t i = 0; i < blobs.size(); ++i)
    EmitBytes(o, kind + "Data" + std::to_string(i), blobs[i].data);
  o << "const RESOURCE_BLOB " << kind << "s[] = {\n";
  for (size_t i = 0; i < blobs.size(); ++i)
    o << "    {" << Literal(blobs[i].name) << ", " << kind << "Data" << i << ", sizeof " << kind
      << "Data" << i << "},\n";
  o << "};\n";
  return kind + "s";
}

}  // namespace

std::string EmitModule(const Module& m, const std::string& moduleName, const std::string& symbol) {
  std::ostringstream o;
  o << "// Made by dorvik-rc from the resource scripts; edit the scripts instead.\n"
    << "#include \"win16/resources.h\"\n\n"
    << "namespace {\n\n";
  std::string strings = "nullptr";
  if (!m.strings.empty()) {
    strings = "kStrings";
    o << "const RESOURCE_STRING kStrings[] = {\n";
    for (auto& [id, text] : m.strings) o << "    {" << id << ", " << Literal(text) << "},\n";
    o << "};\n";
  }
  std::string bitmaps = EmitBlobs(o, m.bitmaps, "kBitmap");
  std::string icons = EmitBlobs(o, m.icons, "kIcon");
  std::string dialogs = "nullptr";
  for (size_t i = 0; i < m.dialogs.size(); ++i) {
    const Dialog& d = m.dialogs[i];
    // C++ has no empty arrays, so a dialog without controls gets none and its row below says
    // nullptr. Names use the dialog's index and may have gaps; the loop below builds the same
    // names from the same index.
    if (d.controls.empty()) continue;
    o << "const RESOURCE_CONTROL kControls" << i << "[] = {\n";
    for (const Control& c : d.controls)
      o << "    {" << Literal(c.className) << ", " << Literal(c.text) << ", " << c.id << ", " << c.x
        << ", " << c.y << ", " << c.cx << ", " << c.cy << ", 0x" << std::hex << c.style << std::dec
        << "u},\n";
    o << "};\n";
  }
  if (!m.dialogs.empty()) {
    dialogs = "kDialogs";
    o << "const RESOURCE_DIALOG kDialogs[] = {\n";
    for (size_t i = 0; i < m.dialogs.size(); ++i) {
      const Dialog& d = m.dialogs[i];
      o << "    {" << Literal(d.name) << ", 0x" << std::hex << d.style << std::dec << "u, " << d.x
        << ", " << d.y << ", " << d.cx << ", " << d.cy << ", " << Literal(d.caption) << ", "
        << d.pointSize << ", " << Literal(d.fontName) << ", "
        << (d.controls.empty() ? "nullptr" : "kControls" + std::to_string(i)) << ", "
        << d.controls.size() << "},\n";
    }
    o << "};\n";
  }
  // A const object at namespace scope has internal linkage unless declared extern, so the
  // generated source declares the symbol first to let other files link to it.
  o << "\n}  // namespace\n\n"
    << "extern const RESOURCE_MODULE " << symbol << ";\n"
    << "const RESOURCE_MODULE " << symbol << " = {" << Literal(moduleName) << ", " << strings
    << ", " << m.strings.size() << ", " << bitmaps << ", " << m.bitmaps.size() << ", " << icons
    << ", " << m.icons.size() << ", " << dialogs << ", " << m.dialogs.size() << "};\n";
  return o.str();
}

}  // namespace rc
