// dorvik-picpack: packs, inspects and unpacks Dorvik's picture files.
//
//   dorvik-picpack [pack] [--method 0|1|2] [--at X,Y] INPUT.bmp OUTPUT
//   dorvik-picpack info [--json] FILE...
//   dorvik-picpack unpack FILE OUTPUT(.bmp|.png)
//   dorvik-picpack thumbnail [--size N] FILE OUTPUT.png
#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "thumbnail.h"
#include "tools/common/whole_number.h"

namespace {

const char kUsage[] =
    "Usage: dorvik-picpack [pack] [--method 0|1|2] [--at X,Y] INPUT.bmp OUTPUT\n"
    "       dorvik-picpack info [--json] FILE...\n"
    "       dorvik-picpack unpack FILE OUTPUT\n"
    "       dorvik-picpack thumbnail [--size N] FILE OUTPUT.png\n"
    "Packs, inspects and unpacks Dorvik's picture files.\n"
    "\n"
    "  pack      write a picture container from a Windows bitmap file (1, 4, 8 or\n"
    "            24 bits, uncompressed); without --method the smallest of plain (0),\n"
    "            run table (1) and LZSS (2) is chosen and the sizes are printed\n"
    "    --method N   the packing method\n"
    "    --at X,Y     the placement stored in the container (default 0,0)\n"
    "  info      every header field Dorvik reads, and what Dorvik does with the file\n"
    "    --json       as a JSON array, one object a file\n"
    "  unpack    the picture Dorvik shows, as a plain BM file, or as PNG when OUTPUT\n"
    "            ends in .png; refused with Dorvik's reason when Dorvik shows nothing\n"
    "  thumbnail a PNG of the picture Dorvik shows for FILE, or of a script's picture\n"
    "            after a second of play; larger pictures are reduced, smaller ones\n"
    "            enlarged by whole steps; none, and status 1, when Dorvik shows nothing\n"
    "    --size N     the longest side, 1 to 4096 (default 256)\n"
    "\n"
    "  -h, --help       this text\n"
    "  -V, --version    the version\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read, written or shown, 2 usage.\n";

// Returns 2, keeping a wrong command line apart from the 1 that commands return for a file error.
int UsageError(const std::string& reason) {
  std::fprintf(stderr, "dorvik-picpack: %s\nTry 'dorvik-picpack --help'.\n", reason.c_str());
  return 2;
}

// Leaves *out untouched when the text is refused, so callers must test the result before using the
// number.
bool Number(const char* text, long low, long high, long* out) {
  std::optional<long long> n = tools::ParseWhole(text, tools::NumberForm::Signed, low, high);
  if (n) *out = static_cast<long>(*n);
  return n.has_value();
}

// Splits at the first comma: "10,-5" gives x 10 and y -5. The limits are those of a signed 16-bit
// field, which is how the container's x and y are read back.
bool Placement(const char* text, long* x, long* y) {
  const char* comma = std::strchr(text, ',');
  if (!comma) return false;
  std::string left(text, comma);
  return Number(left.c_str(), -32768, 32767, x) && Number(comma + 1, -32768, 32767, y);
}

// Options of every command; a command refuses those that are not its own.
int Main(int argc, char** argv) {
  static const option kOptions[] = {{"method", required_argument, nullptr, 'm'},
                                    {"at", required_argument, nullptr, 'a'},
                                    {"json", no_argument, nullptr, 'j'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, 'V'},
                                    {"size", required_argument, nullptr, 's'},
                                    {nullptr, 0, nullptr, 0}};
  // Without a command word pack is assumed and parsing starts at the first argument. An input file
  // that is itself named "info" therefore needs the explicit form: pack info OUTPUT.
  std::string command = "pack";
  int first = 1;
  if (argc > 1 && (!std::strcmp(argv[1], "pack") || !std::strcmp(argv[1], "info") ||
                   !std::strcmp(argv[1], "unpack") || !std::strcmp(argv[1], "thumbnail"))) {
    command = argv[1];
    first = 2;
  }
  picpack::PackRequest pack;
  bool json = false, packOption = false;
  // Kept optional so that a --size given to another command can be told from none at all;
  // packOption does the same for --method and --at.
  std::optional<long> size;
  // Silences getopt's own messages; the cases below report through UsageError.
  opterr = 0;
  // Scanning begins after the command word, if there is one.
  optind = first;
  // The leading colon in the option string makes a missing value come back as ':', apart from an
  // unknown option. Options are handled in order, so --help ends the run at once, but a bad value
  // before it is reported first.
  for (int c; (c = getopt_long(argc, argv, ":+hV", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'h':
        std::fputs(kUsage, stdout);
        return 0;
      case 'V':
        std::puts("dorvik-picpack " DORVIK_VERSION);
        return 0;
      case 'm': {
        long method;
        if (!Number(optarg, 0, 2, &method)) return UsageError("method must be 0, 1 or 2");
        pack.method = static_cast<int>(method);
        packOption = true;
        break;
      }
      case 'a':
        if (!Placement(optarg, &pack.x, &pack.y))
          return UsageError("--at wants X,Y, each from -32768 to 32767");
        packOption = true;
        break;
      case 'j':
        json = true;
        break;
      case 's': {
        long n;
        if (!Number(optarg, 1, 4096, &n)) return UsageError("--size wants a number from 1 to 4096");
        size = n;
        break;
      }
      case ':':
        // A value can be missing only at the end of the command line, so the argument just before
        // optind is the option concerned.
        return UsageError(std::string("option ") + argv[optind - 1] + " wants a value");
      default:
        return UsageError(std::string("unknown option ") + argv[optind - 1]);
    }
  }
  // What is left from optind on are the file names; each command checks their number below.
  std::vector<std::string> files(argv + optind, argv + argc);
  // Options are checked against the command only after the loop. This test stands before the pack
  // branch, which returns, so that pack refuses --size too.
  if (size && command != "thumbnail") return UsageError("--size is an option of thumbnail");
  if (command == "pack") {
    if (json) return UsageError("--json is an option of info");
    if (files.size() != 2) return UsageError("pack wants INPUT and OUTPUT");
    pack.input = files[0];
    pack.output = files[1];
    return picpack::Pack(pack);
  }
  // pack has returned by now, so its options are wrong for whichever command remains.
  if (packOption) return UsageError("--method and --at are options of pack");
  if (command == "info") {
    if (files.empty()) return UsageError("info wants at least one FILE");
    return picpack::Info(files, json);
  }
  // Only unpack and thumbnail get this far, and both take exactly two names.
  if (json) return UsageError("--json is an option of info");
  if (files.size() != 2) return UsageError(command + " wants FILE and OUTPUT");
  if (command == "thumbnail")
    return picpack::Thumbnail(files[0], files[1],
                              static_cast<int>(size.value_or(picpack::kThumbnailSize)));
  // The command is one of four fixed words and the other three have returned, so this is unpack.
  return picpack::Unpack(files[0], files[1]);
}

}  // namespace

int main(int argc, char** argv) { return Main(argc, argv); }
