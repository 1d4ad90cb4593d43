// dorvik-icons: Dorvik's own icon (ICON_1 of its resources) as the PNGs of an
// icon theme, each pixel enlarged to a square without smoothing.
//   dorvik-icons FOLDER
// writes FOLDER/NxN/apps/dorvik.png for the icon's size times 1, 2, 4 and 8.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "tools/common/usage.h"
#include "win16/run.h"

namespace {

const tools::Usage kUsage{"dorvik-icons",
                          "Usage: dorvik-icons FOLDER\n"
                          "Writes Dorvik's own icon as FOLDER/NxN/apps/dorvik.png for its size\n"
                          "times 1, 2, 4 and 8, each pixel a square.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (tools::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc != 2 || argv[1][0] == '-') return tools::UsageError(kUsage);
  try {
    run::Start(run::Settings{});
    HINSTANCE instance = run::LoadModule(&kDorvikResources);
    run::RgbaImage icon = run::IconImage(LoadIcon(instance, "ICON_1"));
    run::FreeModule(instance);
    run::Finish();
    if (icon.width == 0) {
      std::fputs("dorvik-icons: Dorvik's resources hold no icon ICON_1\n", stderr);
      return 1;
    }
    for (int factor : {1, 2, 4, 8}) {
      run::RgbaImage image = run::Enlarge(icon, factor);
      std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
      std::filesystem::path folder = std::filesystem::path(argv[1]) / size / "apps";
      std::filesystem::create_directories(folder);
      if (!run::WritePngRgba((folder / "dorvik.png").string(), image)) {
        std::fprintf(stderr, "dorvik-icons: cannot write %s\n", (folder / "dorvik.png").c_str());
        return 1;
      }
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dorvik-icons: %s\n", e.what());
    return 1;
  }
}
