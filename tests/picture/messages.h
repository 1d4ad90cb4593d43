// The reader's message texts, with the path in place of %s.
#pragma once

#include <string>

namespace picture_test {

// Builds the text a failure is expected to show: id picks the format and path takes the place of
// its %s. Id 50 returns early because its text names no file. A format must contain %s, as replace
// throws std::out_of_range when find gives npos.
inline std::string Message(int id, const std::string& path) {
  const char* format = "";
  switch (id) {
    case 50:
      return "これ以上、ファイルをオープンできないわ。\r既にオープンしてるファイルをクローズしてね"
             "。";
    case 69:
      format = "ファイル %s が見つからないわ。\rあたしは、かなしい...";
      break;
    case 73:
      format = "ファイル %s にはデータがないわ。\rあたしは、さびしい...";
      break;
    case 75:
      format = "ファイル %s の読込みに失敗しちゃった。\rどうしてかしら...";
      break;
    case 77:
      format = "ファイル %s は全て読んじゃったわ。\rプログラムを調査してね。";
      break;
    case 81:
      format = "ファイル %s は Windows の\rビットマップファイルじゃないわ。";
      break;
    case 82:
      format = "ビットマップファイル %s は\rあたしの能力では表示できないわ。";
      break;
    case 84:
      format = "圧縮ファイル %s は、\rあたしのバージョンではサポートされてないわ。";
      break;
  }
  std::string text = format;
  return text.replace(text.find("%s"), 2, path);
}

}  // namespace picture_test
