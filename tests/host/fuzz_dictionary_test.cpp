// The host-script fuzz target's dictionary holds every command of the script
// parser's table, so that a new command is fuzzed as soon as it is parsed.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "host/script.h"

namespace {

std::set<std::string> DictionaryWords(const std::string& path) {
  std::set<std::string> words;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
      words.insert(line.substr(1, line.size() - 2));
  return words;
}

TEST(HostScriptFuzzDictionary, HoldsEveryCommand) {
  std::set<std::string> words = DictionaryWords(DORVIK_SOURCE_DIR "/fuzz/host_script.dict");
  ASSERT_FALSE(words.empty());
  int commands = 0;
  for (int i = 0;; ++i) {
    std::string name = host::CommandName(static_cast<host::Command>(i));
    if (name == "?") break;  // past the table's last command
    ++commands;
    EXPECT_TRUE(words.count(name)) << "fuzz/host_script.dict lacks \"" << name << '"';
  }
  EXPECT_GT(commands, 0);
}

}  // namespace
