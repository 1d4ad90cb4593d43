#include "host/options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace host {
namespace {

bool Whole(const std::string& s, long long low, long long high, long long* out) {
  if (s.empty() || s.size() > 10) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *out = std::strtoll(s.c_str(), nullptr, 10);
  return *out >= low && *out <= high;
}

bool ScreenSize(const std::string& s, Options* o) {
  size_t x = s.find('x');
  long long w, h;
  if (x == std::string::npos || !Whole(s.substr(0, x), 64, 4096, &w) ||
      !Whole(s.substr(x + 1), 64, 4096, &h))
    return false;
  o->screenWidth = static_cast<int>(w);
  o->screenHeight = static_cast<int>(h);
  return true;
}

bool Fault(const std::string& s, Options* o) {
  size_t c1 = s.find(':');
  PlannedFault f{};
  if (!testing_controls::FaultFromName(s.substr(0, c1), &f.fault)) return false;
  f.nth = 1;
  f.count = 1;
  if (c1 != std::string::npos) {
    size_t c2 = s.find(':', c1 + 1);
    long long nth, count = 1;
    if (!Whole(s.substr(c1 + 1, c2 == std::string::npos ? c2 : c2 - c1 - 1), 1, 1000000, &nth))
      return false;
    if (c2 != std::string::npos && !Whole(s.substr(c2 + 1), 0, 1000000, &count)) return false;
    f.nth = static_cast<int>(nth);
    f.count = static_cast<int>(count);
  }
  o->faults.push_back(f);
  return true;
}

// --memory: megabytes in all, or the old platform's limits.
bool Memory(const std::string& s, Options* o) {
  long long mb;
  if (s == "classic") {
    o->memory = run::ClassicMemoryLimits();
  } else if (Whole(s, 1, 1 << 20, &mb)) {
    o->memory = run::MemoryLimitsOfTotal(static_cast<uint64_t>(mb) << 20);
  } else {
    return false;
  }
  return true;
}

}  // namespace

const char* UsageText() {
  return "Usage: dorvik [OPTIONS] [FILE]\n"
         "Runs Dorvik with a host that shows FILE (the demo scene when omitted) or runs a script.\n"
         "\n"
         "  --headless             no window: virtual clock, snapshots and the event log only\n"
         "  --script FILE          run the host commands of FILE (-: standard input)\n"
         "  --events FILE          write the event log to FILE (-: standard output)\n"
         "  --screen WxH           size of the virtual screen (default 1024x768)\n"
         "  --depth 8|16|24        display format (default 24)\n"
         "  --seed N               seed of the run-time random generator\n"
         "  --mode enhanced|standard|real   the Windows mode reported (default enhanced)\n"
         "  --drive X=DIR          map drive X to host directory DIR (repeatable; default C=/)\n"
         "  --workdir DIR          start directory\n"
         "  --windows-dir DIR      the Windows directory\n"
         "  --cmdline TEXT         the command-line tail handed to Dorvik\n"
         "  --memory MB|classic    memory for Dorvik's blocks and pictures in all (default\n"
         "                         1024 or a quarter of the machine's); classic: the old\n"
         "                         16 MB - 64 KB a block, 64 MB in all\n"
         "  --run MS               without a script: let MS milliseconds pass, then close\n"
         "  --snapshot PNG         without a script: save the host window before closing\n"
         "  --fail NAME[:N[:COUNT]]  for tests: make calls N.. of platform call NAME fail\n"
         "  --snapshot-dir DIR     for tests: relative snapshot paths are taken in DIR\n"
         "  --help, --version      this text; the version\n"
         "\n"
         "The exit status is Dorvik's exit code; 2 for a usage or script error.\n";
}

const char* VersionText() { return "dorvik 1.00\n"; }

Parsed ParseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      inlineValue = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
    }
    if (arg == "--help") return Parsed::Help;
    if (arg == "--version") return Parsed::Version;
    if (arg == "--headless") {
      if (inlineValue) return *error = "--headless takes no value", Parsed::Error;
      o->headless = true;
      continue;
    }
    if (arg.rfind("-", 0) != 0 || arg == "-") {
      if (o->file) return *error = "more than one FILE", Parsed::Error;
      o->file = arg;
      continue;
    }
    static const char* const kValued[] = {"--script",       "--events",  "--screen", "--depth",
                                          "--seed",         "--mode",    "--drive",  "--workdir",
                                          "--windows-dir",  "--cmdline", "--run",    "--snapshot",
                                          "--snapshot-dir", "--fail",    "--memory"};
    if (std::find(std::begin(kValued), std::end(kValued), arg) == std::end(kValued))
      return *error = "unknown option " + arg, Parsed::Error;
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return *error = arg + " needs a value", Parsed::Error;
    }
    long long n;
    bool ok = true;
    if (arg == "--script") {
      o->script = value;
    } else if (arg == "--events") {
      o->events = value;
    } else if (arg == "--screen") {
      ok = ScreenSize(value, o);
    } else if (arg == "--depth") {
      ok = Whole(value, 8, 24, &n) && (n == 8 || n == 16 || n == 24);
      o->depth = static_cast<int>(n);
    } else if (arg == "--seed") {
      ok = Whole(value, 0, 0xFFFFFFFFLL, &n);
      o->seed = static_cast<unsigned>(n);
    } else if (arg == "--mode") {
      ok = value == "enhanced" || value == "standard" || value == "real";
      o->mode = value == "standard" ? run::WinMode::Standard
                : value == "real"   ? run::WinMode::Real
                                    : run::WinMode::Enhanced;
    } else if (arg == "--drive") {
      ok =
          value.size() > 2 && std::isalpha(static_cast<unsigned char>(value[0])) && value[1] == '=';
      if (ok)
        o->drives.emplace_back(
            static_cast<char>(std::toupper(static_cast<unsigned char>(value[0]))), value.substr(2));
    } else if (arg == "--workdir") {
      o->workDir = value;
    } else if (arg == "--windows-dir") {
      o->windowsDir = value;
    } else if (arg == "--cmdline") {
      ok = run::Utf8ToCp932(value).has_value();
      o->cmdline = value;
    } else if (arg == "--run") {
      ok = Whole(value, 0, 0x7FFFFFFF, &n);
      o->runMs = static_cast<long>(n);
    } else if (arg == "--snapshot") {
      o->snapshot = value;
    } else if (arg == "--snapshot-dir") {
      o->snapshotDir = value;
    } else if (arg == "--memory") {
      ok = Memory(value, o);
    } else {
      ok = Fault(value, o);
    }
    if (!ok) return *error = "bad value for " + arg + ": \"" + value + "\"", Parsed::Error;
  }
  if (o->script && (o->file || o->snapshot || o->runMs))
    return *error = "--script does not take FILE, --run or --snapshot", Parsed::Error;
  std::error_code ec;
  if (!o->workDir.empty() && !std::filesystem::is_directory(o->workDir, ec))
    return *error = "no directory " + o->workDir, Parsed::Error;
  if (o->file && !run::Utf8ToCp932(*o->file))
    return *error = "\"" + *o->file + "\" cannot be written in code page 932", Parsed::Error;
  return Parsed::Run;
}

}  // namespace host
