#include "host/options.h"

#include <getopt.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "host/browse.h"
#include "host/dos_path.h"
#include "host/record/frame_writer.h"
#include "tools/common/whole_number.h"
#include "win16/run.h"

namespace host {
namespace {

// Options take decimal digits alone.
bool Whole(const std::string& s, long long low, long long high, long long* out) {
  std::optional<long long> n = tools::ParseWhole(s, tools::NumberForm::Digits, low, high);
  if (n) *out = *n;
  return n.has_value();
}

// "800x600" is split at its first x; in "800x600x2" the second half is "600x2", which Whole
// refuses. Options change only once both halves have passed.
bool ScreenSize(Options& o, const std::string& s) {
  size_t x = s.find('x');
  long long w, h;
  if (x == std::string::npos || !Whole(s.substr(0, x), 64, 4096, &w) ||
      !Whole(s.substr(x + 1), 64, 4096, &h))
    return false;
  o.screenWidth = static_cast<int>(w);
  o.screenHeight = static_cast<int>(h);
  o.fixedScreen = true;
  return true;
}

bool Depth(Options& o, const std::string& s) {
  long long n;
  if (!Whole(s, 8, 24, &n) || (n != 8 && n != 16 && n != 24)) return false;
  o.depth = static_cast<int>(n);
  return true;
}

bool Seed(Options& o, const std::string& s) {
  long long n;
  if (!Whole(s, 0, 0xFFFFFFFFLL, &n)) return false;
  o.seed = static_cast<unsigned>(n);
  return true;
}

bool Mode(Options& o, const std::string& s) {
  if (s == "enhanced")
    o.mode = run::WinMode::Enhanced;
  else if (s == "standard")
    o.mode = run::WinMode::Standard;
  else if (s == "real")
    o.mode = run::WinMode::Real;
  else
    return false;
  return true;
}

bool Drive(Options& o, const std::string& s) {
  // "c=/home" becomes drive 'C' with "/home"; "c=" is refused since no directory follows.
  if (s.size() <= 2 || !std::isalpha(static_cast<unsigned char>(s[0])) || s[1] != '=') return false;
  o.drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))),
                        s.substr(2));
  return true;
}

bool Scale(Options& o, const std::string& s) {
  long long n;
  if (!Whole(s, 1, 8, &n)) return false;
  o.scale = static_cast<int>(n);
  return true;
}

bool RunTime(Options& o, const std::string& s) {
  long long n;
  // The bound fits a 32-bit long. 0 is accepted but counts as not given in ParseOptions' later
  // tests.
  if (!Whole(s, 0, 0x7FFFFFFF, &n)) return false;
  o.runMs = static_cast<long>(n);
  return true;
}

// "NAME:3:2" gives nth 3 and count 2, "NAME:3" leaves count at 1, and a bare name keeps both
// defaults of 1. A fault is added only when each part given is valid.
bool Fault(Options& o, const std::string& s) {
  size_t c1 = s.find(':');
  PlannedFault f{};
  if (!testing_controls::FaultFromName(s.substr(0, c1), &f.fault)) return false;
  if (c1 != std::string::npos) {
    size_t c2 = s.find(':', c1 + 1);
    long long nth, count = 1;
    // With no second colon c2 is npos and substr takes the rest; in "NAME:3:2" the length is 6 - 4
    // - 1 = 1.
    if (!Whole(s.substr(c1 + 1, c2 == std::string::npos ? c2 : c2 - c1 - 1), 1, 1000000, &nth))
      return false;
    if (c2 != std::string::npos && !Whole(s.substr(c2 + 1), 0, 1000000, &count)) return false;
    f.nth = static_cast<int>(nth);
    f.count = static_cast<int>(count);
  }
  o.faults.push_back(f);
  return true;
}

// --memory: megabytes in all, or the old platform's limits.
bool Memory(Options& o, const std::string& s) {
  long long mb;
  if (s == "classic") {
    o.memory = run::ClassicMemoryLimits();
  } else if (Whole(s, 1, 1 << 20, &mb)) {
    // Megabytes become bytes: 64 gives 67108864. The largest accepted value, 1048576, gives 2^40,
    // which needs the 64-bit type.
    o.memory = run::MemoryLimitsOfTotal(static_cast<uint64_t>(mb) << 20);
  } else {
    return false;
  }
  return true;
}

// One option of the command. A new option is one more row of kOptions (and
// its field in Options); the usage text is made from the rows.
struct OptionSpec {
  const char* name;
  char letter;            // the short form, or 0
  const char* valueName;  // nullptr: the option takes no value
  const char* help;
  // Null for help and version, so ParseOptions has to return on those before it calls apply. The
  // value is empty when the option takes none.
  bool (*apply)(Options& o, const std::string& value);  // false: a bad value
};

// Row order sets both the order of the usage text and the codes of options without a letter.
// Lambdas of the form "store, true" accept whatever value they get.
const OptionSpec kOptions[] = {
    {"headless", 0, nullptr, "no window: virtual clock, snapshots and the event log only",
     [](Options& o, const std::string&) { return o.headless = true; }},
    {"script", 0, "FILE", "run the host commands of FILE (-: standard input)",
     [](Options& o, const std::string& v) { return o.script = v, true; }},
    {"control", 0, "-|SOCKET",
     "take host commands live from standard input (-) or a Unix socket, answer each, and "
     "write the event log there",
     [](Options& o, const std::string& v) { return o.control = v, true; }},
    {"events", 0, "FILE", "write the event log to FILE (-: standard output)",
     [](Options& o, const std::string& v) { return o.events = v, true; }},
    {"screen", 0, "WxH",
     "a fixed size of the virtual screen (default: 1024x768 headless; in a window, the host "
     "window's size, following the window)",
     ScreenSize},
    {"scale", 0, "N", "show the screen in the window at N x N pixels a pixel (1-8, default 1)",
     Scale},
    {"depth", 0, "8|16|24", "display format (default 24)", Depth},
    {"seed", 0, "N", "seed of the run-time random generator", Seed},
    {"mode", 0, "enhanced|standard|real", "the Windows mode reported (default enhanced)", Mode},
    {"drive", 0, "X=DIR", "map drive X to host directory DIR (repeatable; default C=/)", Drive},
    {"workdir", 0, "DIR", "start directory",
     [](Options& o, const std::string& v) { return o.workDir = v, true; }},
    {"windows-dir", 0, "DIR", "the Windows directory",
     [](Options& o, const std::string& v) { return o.windowsDir = v, true; }},
    {"cmdline", 0, "TEXT", "the command-line tail handed to Dorvik",
     [](Options& o, const std::string& v) {
       o.cmdline = v;
       return run::Utf8ToCp932(v).has_value();
     }},
    {"memory", 0, "MB|classic",
     "memory for Dorvik's blocks and pictures in all (default 1024 or a quarter of the "
     "machine's); classic: the old 16 MB - 64 KB a block, 64 MB in all",
     Memory},
    {"font", 0, "FILE",
     "the system font, GNU Unifont's hex file with Japanese glyphs (default: $DORVIK_FONT, "
     "else " DORVIK_FONT ")",
     [](Options& o, const std::string& v) { return o.font = v, true; }},
    {"run", 0, "MS", "without a script: let MS milliseconds pass, then close", RunTime},
    {"snapshot", 0, "PNG",
     "without a script: save the host window before closing (-: standard output; the event "
     "log then goes to --events only)",
     [](Options& o, const std::string& v) { return o.snapshot = v, true; }},
    {"record", 0, "OUT",
     "without a script: record the host window as it changes, to OUT.webp, OUT.gif or a "
     "folder OUT/ of PNG frames",
     [](Options& o, const std::string& v) {
       return o.record = v, record::FormatOf(v).has_value();
     }},
    {"fail", 0, "NAME[:N[:COUNT]]", "for tests: make calls N.. of platform call NAME fail", Fault},
    {"snapshot-dir", 0, "DIR", "for tests: relative snapshot paths are taken in DIR",
     [](Options& o, const std::string& v) { return o.snapshotDir = v, true; }},
    {"help", 'h', nullptr, "show this text and end", nullptr},
    {"version", 'V', nullptr, "show the version and end", nullptr},
};

constexpr int kLongOnly = 256;  // getopt's code of kOptions[i] without a letter: kLongOnly + i

// The first row, headless, gets 256 and script 257, while help keeps 'h'. Starting above the range
// of a char keeps the two kinds of code apart; SpecOf maps a code back to its row.
int CodeOf(size_t i) {
  return kOptions[i].letter ? kOptions[i].letter : kLongOnly + static_cast<int>(i);
}

const OptionSpec* SpecOf(int code) {
  for (size_t i = 0; i < std::size(kOptions); ++i)
    if (CodeOf(i) == code) return &kOptions[i];
  return nullptr;
}

// How a user writes the option: --name.
std::string Written(const OptionSpec& spec) { return std::string("--") + spec.name; }

// The reason getopt stopped at the argument `arg` ('?' or ':' in `code`).
std::string Complaint(int code, const std::string& arg) {
  // optopt holds the code of a known option that was misused, the letter of an unknown short one,
  // or 0 for a long name that is unknown or ambiguous.
  const OptionSpec* spec = SpecOf(optopt);
  if (code == ':') return (spec ? Written(*spec) : arg) + " needs a value";
  // Reached for input such as "--headless=1": the name is known, so the trouble is the value
  // attached to it.
  if (spec && arg.rfind("--", 0) == 0) return Written(*spec) + " takes no value";
  if (optopt != 0) return std::string("unknown option -") + static_cast<char>(optopt);
  // Counts the names that begin with what was typed, leaving out a value: "--snap=a.png" matches
  // snapshot and snapshot-dir and is ambiguous, "--foo" matches none and is unknown.
  std::string name = arg.substr(0, arg.find('='));
  int matches = 0;
  for (const OptionSpec& s : kOptions)
    if (Written(s).rfind(name, 0) == 0) ++matches;
  return matches > 1 ? "ambiguous option " + name : "unknown option " + name;
}

// The system's reason why path is not what is wanted (a directory or not),
// or nothing. A path that is not there is a problem unless it may be missing.
std::optional<std::string> PathProblem(const std::string& path, bool wantDirectory,
                                       bool mayBeMissing = false) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // Only ENOENT is excused; a refused permission or a file in the middle of the path is still
    // reported.
    if (mayBeMissing && errno == ENOENT) return std::nullopt;
    return std::string(std::strerror(errno));
  }
  // With no directory wanted, whatever else exists passes, including pipes and devices.
  if (S_ISDIR(st.st_mode) != wantDirectory) return std::strerror(wantDirectory ? ENOTDIR : EISDIR);
  return std::nullopt;
}

// A file the run writes may not exist yet; it may not be a directory.
std::optional<std::string> OutputProblem(const std::string& path) {
  std::error_code ec;
  // The error_code form does not throw, and a path that cannot be examined counts as no directory,
  // so it raises no problem here.
  if (path == "-" || !std::filesystem::is_directory(path, ec)) return std::nullopt;
  return std::string(std::strerror(EISDIR));
}

constexpr char kNothingToShow[] = "holds no file that Dorvik can show";

}  // namespace

std::string UsageText() {
  std::string text =
      "Usage: dorvik [OPTIONS] [FILE]...\n"
      "Runs Dorvik with a host that shows FILE (the demo scene when omitted) or runs a script.\n"
      "\n";
  // Each option's help starts at a fixed column and wraps at 80 columns.
  constexpr size_t kHelpColumn = 30, kWidth = 80;
  for (const OptionSpec& spec : kOptions) {
    std::string line = spec.letter ? std::string("  -") + spec.letter + ", " : "      ";
    line += Written(spec);
    if (spec.valueName) line += std::string(" ") + spec.valueName;
    if (line.size() + 2 > kHelpColumn) text += line + "\n", line.clear();
    line.resize(kHelpColumn, ' ');
    std::istringstream words(spec.help);
    for (std::string word; words >> word;) {
      bool lineStart = line.size() == kHelpColumn;
      if (!lineStart && line.size() + 1 + word.size() > kWidth) {
        text += line + "\n";
        line.assign(kHelpColumn, ' ');
        lineStart = true;
      }
      line += (lineStart ? "" : " ") + word;
    }
    text += line + "\n";
  }
  text +=
      "\n"
      "A value may also be written --option=VALUE; -- ends the options.\n"
      "\n"
      "Keys in the window (Dorvik's own keys scroll a large picture):\n"
      "  arrows, Page Up, Page Down     scroll by a line or a page\n"
      "  Home, End                      to the left or right edge; with Ctrl, top or bottom\n"
      "  F1                             the About box\n"
      "  Ctrl+Plus, Ctrl+Minus          show the screen larger or smaller (--scale)\n"
      "  Space, Backspace               the next or previous file of FILE's folder, or of\n"
      "                                 the FILEs or the files dropped at once\n"
      "  F5                             show the current file again\n"
      "  F11, Alt+Enter                 full screen and back (the screen scaled by the\n"
      "                                 largest whole step that fits, centred on black)\n"
      "  Ctrl+S                         save the host window as a PNG screenshot in the\n"
      "                                 pictures folder (xdg-user-dir PICTURES, else the\n"
      "                                 current folder), named by date and time; its path\n"
      "                                 is printed on standard error\n"
      "  dropping files on the window   shows them, to be walked through in turn\n"
      "  closing the window             ends Dorvik\n"
      "\n"
      "The exit status is Dorvik's exit code; 1 when a headless run could not show FILE;\n"
      "2 for a usage or script error or a file that cannot be used; 3 when platform\n"
      "objects are left.\n";
  return text;
}

std::string VersionText() { return "dorvik " DORVIK_VERSION "\n"; }

Parsed ParseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
  std::vector<std::string> words{"dorvik"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<option> longs;
  std::string letters = ":";  // ':' first: a missing value is told apart from an unknown option
  for (size_t i = 0; i < std::size(kOptions); ++i) {
    const OptionSpec& spec = kOptions[i];
    longs.push_back(
        {spec.name, spec.valueName ? required_argument : no_argument, nullptr, CodeOf(i)});
    if (spec.letter) letters += std::string(1, spec.letter) + (spec.valueName ? ":" : "");
  }
  longs.push_back({});

  int argc = static_cast<int>(words.size());
  opterr = 0;
  optind = 0;  // a full new scan
  for (int code;
       (code = getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr)) != -1;) {
    if (code == '?' || code == ':')
      return *error = Complaint(code, argv[optind - 1]), Parsed::Error;
    const OptionSpec& spec = *SpecOf(code);
    if (code == 'h') return Parsed::Help;
    if (code == 'V') return Parsed::Version;
    std::string value = optarg ? optarg : "";
    if (!spec.apply(*o, value))
      return *error = "bad value for " + Written(spec) + ": " + run::QuoteUtf8(value),
             Parsed::Error;
  }
  for (int i = optind; i < argc; ++i) o->files.push_back(argv[i]);

  if (o->script && (!o->files.empty() || o->snapshot || o->runMs || o->record))
    return *error = "--script does not take FILE, --run, --snapshot or --record", Parsed::Error;
  if (o->control &&
      (o->script || o->events || !o->files.empty() || o->snapshot || o->runMs || o->record))
    return *error =
               "--control does not take --script, --events, FILE, --run, --snapshot or --record",
           Parsed::Error;
  for (const std::string& file : o->files) {
    if (file == "-") return *error = "FILE cannot be standard input", Parsed::Error;
    // The directory may be served through a drive of its own; the name
    // itself must be spelt in code page 932.
    if (auto problem = NameProblem(file)) return *error = *problem, Parsed::Error;
  }
  return Parsed::Run;
}

bool CheckPaths(Options& o, std::string* error) {
  std::vector<std::pair<std::string, std::optional<std::string>>> checks;
  if (o.script && *o.script != "-") checks.emplace_back(*o.script, PathProblem(*o.script, false));
  // A FILE that is not there is Dorvik's to report. A folder stands for the
  // first file in it that Dorvik can show.
  std::error_code ec;
  FolderFiles folders;
  for (std::string& file : o.files) {
    if (!std::filesystem::is_directory(file, ec)) {
      checks.emplace_back(file, PathProblem(file, false, true));
    } else if (std::optional<std::string> shown = FileToShow(file, folders)) {
      file = *shown;
    } else {
      checks.emplace_back(file, kNothingToShow);
    }
  }
  if (!o.font.empty()) checks.emplace_back(o.font, PathProblem(o.font, false));
  if (o.events) checks.emplace_back(*o.events, OutputProblem(*o.events));
  if (o.snapshot) {
    std::string png = OutputPathIn(o.snapshotDir, *o.snapshot);
    checks.emplace_back(png, OutputProblem(png));
  }
  for (const std::string& dir : {o.workDir, o.snapshotDir})
    if (!dir.empty()) checks.emplace_back(dir, PathProblem(dir, true));
  // The Windows directory and the drives may name folders made later.
  if (!o.windowsDir.empty())
    checks.emplace_back(o.windowsDir, PathProblem(o.windowsDir, true, true));
  for (const auto& [letter, dir] : o.drives) checks.emplace_back(dir, PathProblem(dir, true, true));
  for (const auto& [path, problem] : checks)
    if (problem) return *error = path + ": " + *problem, false;
  return true;
}

std::string OutputPathIn(const std::string& snapshotDir, const std::string& path) {
  std::filesystem::path out = path;
  // "a.png" with "/tmp/t" gives "/tmp/t/a.png"; an absolute path stays as it is.
  if (path != "-" && out.is_relative() && !snapshotDir.empty()) out = snapshotDir / out;
  return out.string();
}

std::optional<int> ParseOrAnswer(const std::vector<std::string>& args, Options* options) {
  std::string error;
  switch (ParseOptions(args, options, &error)) {
    case Parsed::Help:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case Parsed::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case Parsed::Error:
      std::fprintf(stderr, "dorvik: %s\nTry 'dorvik --help'.\n", error.c_str());
      return 2;
    case Parsed::Run:
      break;
  }
  return std::nullopt;
}

}  // namespace host
