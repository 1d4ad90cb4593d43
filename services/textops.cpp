// Text and path operations. Each result lies in a static buffer of its own
// that the next call using the same buffer overwrites; a result longer than
// its buffer is cut at the buffer.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/services.h"

// Converts between values and text, cuts and searches strings, and splits a line into fields. Most
// results pass through CopyCut or AppendCut, which bound the copy and terminate it; the decimal
// number writers build in szNumberText and finish in AlignNumberText. A caller that wants to keep
// a result has to copy it before the next call that writes the same buffer. NextField also keeps
// lpFieldScan between calls, so one text has to be split to its end before another is started.
char szTextBuffer[TEXT_BUFFER_SIZE];
char szConcatText[TEXT_BUFFER_SIZE];
char szNumberText[TEXT_BUFFER_SIZE];
char szHexText[HEX_TEXT_SIZE];
char szLeftResult[TEXT_BUFFER_SIZE];
char szRightResult[TEXT_BUFFER_SIZE];
char szMidResult[TEXT_BUFFER_SIZE];
char szFieldText[TEXT_BUFFER_SIZE];
char szTrimmedText[TEXT_BUFFER_SIZE];
LPCSTR lpFieldScan;

#define WSPRINTF_OUTPUT_SIZE 1025  // the system's wsprintf writes at most 1024 bytes

// Stores at most nSize - 1 bytes plus the terminator, so 300 bytes into a 256-byte buffer leave
// the first 255. A negative length counts as 0. The source must not overlap the destination,
// because memcpy moves the bytes.
static LPSTR CopyCut(LPSTR lpDest, int nSize, LPCSTR lpSource, long lLength) {
  if (lLength > nSize - 1) lLength = nSize - 1;
  if (lLength < 0) lLength = 0;
  memcpy(lpDest, lpSource, (size_t)lLength);
  lpDest[lLength] = 0;
  return lpDest;
}

// The remaining room is passed on as the size: with 255 of 256 bytes used it is 1, and just the
// terminator is written again.
static void AppendCut(LPSTR lpDest, int nSize, LPCSTR lpSource) {
  int nUsed = lstrlen(lpDest);
  CopyCut(lpDest + nUsed, nSize - nUsed, lpSource, lstrlen(lpSource));
}

static BOOL IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// wsprintf of one piece of a format holding at most one conversion, with the
// argument passed as the type that the conversion reads.
static void FormatPiece(LPSTR lpOut, LPCSTR lpszPiece, char cType, BOOL bLong, LONG_PTR lArg) {
  // Type 0 is the tail after the last conversion, or a format that ends inside a conversion; no
  // argument is passed.
  if (cType == 0)
    wsprintf(lpOut, lpszPiece);
  else if (cType == 's')
    wsprintf(lpOut, lpszPiece, lArg ? (LPCSTR)lArg : "");
  else if (bLong)
    wsprintf(lpOut, lpszPiece, (LONG)lArg);
  else
    wsprintf(lpOut, lpszPiece, (int)lArg);
}

// The format is cut into pieces that each end with one conversion, so that
// every argument reaches wsprintf as the type its conversion reads. Missing
// arguments are 0 (the empty text for %s).
static LPSTR FormatArgs(LPCSTR lpszFormat, const LONG_PTR* lpArgs, int nArgs) {
  char szPiece[WSPRINTF_OUTPUT_SIZE];
  char szOut[WSPRINTF_OUTPUT_SIZE];
  int nUsed = 0;
  // Emptied before the format and arguments are read, so neither may lie in szTextBuffer.
  szTextBuffer[0] = 0;
  LPCSTR p = lpszFormat;
  LPCSTR lpPiece = p;
  while (*p) {
    if (*p != '%') {
      p++;
      continue;
    }
    // Both signs stay in the piece and wsprintf makes one of them: "%d%% of %d" is cut into "%d"
    // and "%% of %d".
    if (p[1] == '%') {
      p += 2;
      continue;
    }
    LPCSTR q = p + 1;
    while (*q && strchr("-+ #0123456789.", *q)) q++;
    BOOL bLong = *q == 'l' || *q == 'L';
    if (bLong) q++;
    // When the format ends here the type is 0 and q stays on the terminator, which ends the outer
    // loop.
    char cType = *q;
    if (cType) q++;
    CopyCut(szPiece, sizeof(szPiece), lpPiece, q - lpPiece);
    FormatPiece(szOut, szPiece, cType, bLong, nUsed < nArgs ? lpArgs[nUsed] : 0);
    nUsed++;
    AppendCut(szTextBuffer, TEXT_BUFFER_SIZE, szOut);
    p = lpPiece = q;
  }
  // The tail goes through wsprintf too, so that a "%%" in it still becomes one sign.
  if (*lpPiece) {
    CopyCut(szPiece, sizeof(szPiece), lpPiece, lstrlen(lpPiece));
    FormatPiece(szOut, szPiece, 0, FALSE, 0);
    AppendCut(szTextBuffer, TEXT_BUFFER_SIZE, szOut);
  }
  return szTextBuffer;
}

LPSTR FormatText(LPCSTR lpszFormat, LONG_PTR lArg) { return FormatArgs(lpszFormat, &lArg, 1); }

LPSTR FormatText2(LPCSTR lpszFormat, LONG_PTR lArg1, LONG_PTR lArg2) {
  LONG_PTR lArgs[2] = {lArg1, lArg2};
  return FormatArgs(lpszFormat, lArgs, 2);
}

// AnsiPrev finds the last whole character, so a double-byte character whose second byte equals a
// backslash is not taken for one. "C:\Data" becomes "c:\data\", and an empty text becomes "\".
LPSTR NormalizeDirectory(LPSTR lpszDir) {
  int nLength = lstrlen(lpszDir);
  LPSTR lpLast = AnsiPrev(lpszDir, lpszDir + nLength);
  if (*lpLast != '\\') {
    lpszDir[nLength] = '\\';
    lpszDir[nLength + 1] = 0;
  }
  AnsiLower(lpszDir);
  return lpszDir;
}

LPSTR ConcatText(LPCSTR lpszA, LPCSTR lpszB) {
  CopyCut(szConcatText, TEXT_BUFFER_SIZE, lpszA, lstrlen(lpszA));
  AppendCut(szConcatText, TEXT_BUFFER_SIZE, lpszB);
  return szConcatText;
}

static BOOL IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
static BOOL IsDigit(char c) { return c >= '0' && c <= '9'; }

LONG TextToInt(LPCSTR lpszText) {
  LPCSTR p = lpszText;
  while (IsSpace(*p)) p++;
  BOOL bNegative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  int64_t lValue = 0;
  for (; IsDigit(*p); p++) {
    lValue = lValue * 10 + (*p - '0');
    // Held at 2147483648, one above the largest LONG, so that "-2147483648" keeps its value while
    // further digits cannot overflow the 64 bits. "99999999999" ends as 2147483647.
    if (lValue > (int64_t)INT32_MAX + 1) lValue = (int64_t)INT32_MAX + 1;
  }
  if (bNegative) lValue = -lValue;
  if (lValue > INT32_MAX) return INT32_MAX;
  if (lValue < INT32_MIN) return INT32_MIN;
  return (LONG)lValue;
}

// Only the decimal form is taken: blanks, sign, digits, point, digits and an
// exponent; hexadecimal, "inf" and "nan" texts give 0.
double TextToReal(LPCSTR lpszText) {
  char szNumber[TEXT_BUFFER_SIZE];
  LPCSTR p = lpszText;
  while (IsSpace(*p)) p++;
  LPCSTR lpStart = p;
  if (*p == '-' || *p == '+') p++;
  while (IsDigit(*p)) p++;
  if (*p == '.') p++;
  while (IsDigit(*p)) p++;
  // The exponent is taken only when a digit follows, so "2e" and "2e+" both read as 2.
  if ((*p == 'e' || *p == 'E') &&
      (IsDigit(p[1]) || ((p[1] == '-' || p[1] == '+') && IsDigit(p[2])))) {
    // Steps over the letter and the sign or first digit; the loop takes the remaining digits.
    p += 2;
    while (IsDigit(*p)) p++;
  }
  CopyCut(szNumber, sizeof(szNumber), lpStart, p - lpStart);
  double dValue = strtod(szNumber, 0);
  // A number too large for a double reads as 0, not as infinity: "1e999" gives 0.0.
  if (std::isinf(dValue) || std::fabs(dValue) == DBL_MAX) return 0.0;
  return dValue;
}

// Right-aligns szNumberText in a field of nWidth characters unless it is
// longer; the field is at most 255 characters.
static LPSTR AlignNumberText(int16_t nWidth) {
  int nLength = lstrlen(szNumberText);
  if (nWidth > TEXT_BUFFER_SIZE - 1) nWidth = TEXT_BUFFER_SIZE - 1;
  if (nLength >= nWidth) return szNumberText;
  // The ranges overlap, hence memmove; the extra byte carries the terminator along. "42" in a
  // field of 5 moves right by 3 and gets three blanks in front.
  memmove(szNumberText + (nWidth - nLength), szNumberText, (size_t)nLength + 1);
  memset(szNumberText, ' ', (size_t)(nWidth - nLength));
  return szNumberText;
}

LPSTR IntToText(LONG lValue, int16_t nWidth) {
  wsprintf(szNumberText, "%ld", lValue);
  return AlignNumberText(nWidth);
}

// Texts in exponent notation (magnitudes from 1e18 and below 0.0001) are kept
// as the conversion gives them: no point, zeros or truncation are applied.
LPSTR RealToText(double dValue, int16_t nWidth, int16_t nDecimals) {
  snprintf(szNumberText, TEXT_BUFFER_SIZE, "%.18g", dValue);
  // The "n" also catches "inf" and "nan", which have no decimals to adjust.
  if (!strpbrk(szNumberText, "eEn")) {
    if (FindLastChar(szNumberText, '.') < 0) AppendCut(szNumberText, TEXT_BUFFER_SIZE, ".");
    int nPoint = FindLastChar(szNumberText, '.');
    if (nDecimals > 0) {
      // Decimals are padded or cut, not rounded: with nDecimals 2, 2.5 becomes "2.50" and 7
      // becomes "7.00"; with nDecimals 1, 2.75 becomes "2.7".
      int nEnd = nPoint + 1 + nDecimals;
      if (nEnd > TEXT_BUFFER_SIZE - 1) nEnd = TEXT_BUFFER_SIZE - 1;
      for (int i = lstrlen(szNumberText); i < nEnd; i++) szNumberText[i] = '0';
      szNumberText[nEnd] = 0;
    } else {
      szNumberText[nPoint] = 0;
    }
  }
  return AlignNumberText(nWidth);
}

LPSTR LongToHexText(LONG lValue, int16_t nWidth) {
  char szFormat[16];
  char szOut[WSPRINTF_OUTPUT_SIZE];
  if (nWidth < 0) nWidth = 0;
  if (nWidth > HEX_TEXT_SIZE - 1) nWidth = HEX_TEXT_SIZE - 1;
  // Builds the format first: width 8 gives "%08lX", which writes 255 as "000000FF".
  wsprintf(szFormat, "%%0%dlX", nWidth);
  wsprintf(szOut, szFormat, lValue);
  return CopyCut(szHexText, HEX_TEXT_SIZE, szOut, lstrlen(szOut));
}

LPSTR BytesToHexText(const BYTE* lpBytes, int16_t nCount) {
  szHexText[0] = 0;
  if (nCount > HEX_BYTES_MAX) return szHexText;
  // Three characters per byte, a trailing blank included; 153 bytes take 459 and the terminator
  // fills the last of the 460.
  for (int i = 0; i < nCount; i++) wsprintf(szHexText + 3 * i, "%02X ", lpBytes[i]);
  return szHexText;
}

LPSTR LeftText(LPCSTR lpszText, int16_t n) {
  long lLength = lstrlen(lpszText);
  return CopyCut(szLeftResult, TEXT_BUFFER_SIZE, lpszText, n < 1 ? 0 : (n < lLength ? n : lLength));
}

LPSTR RightText(LPCSTR lpszText, int16_t n) {
  long lLength = lstrlen(lpszText);
  if (n < 1) return CopyCut(szRightResult, TEXT_BUFFER_SIZE, lpszText, 0);
  // A tail longer than the buffer loses its end: for 300 bytes and n 280, copying starts at offset
  // 20 and stops after 255 bytes.
  LPCSTR lpStart = lLength > n ? lpszText + (lLength - n) : lpszText;
  return CopyCut(szRightResult, TEXT_BUFFER_SIZE, lpStart, lstrlen(lpStart));
}

// nStart counts from 0: "abcdef" with start 2 and length 3 gives "cde". A start outside the text
// gives the empty text, and a length past the end stops there.
LPSTR MidText(LPCSTR lpszText, int16_t nStart, int16_t n) {
  long lLength = lstrlen(lpszText);
  if (n < 1 || nStart < 0 || nStart >= lLength)
    return CopyCut(szMidResult, TEXT_BUFFER_SIZE, "", 0);
  long lRest = lLength - nStart;
  return CopyCut(szMidResult, TEXT_BUFFER_SIZE, lpszText + nStart, n < lRest ? n : lRest);
}

// Steps by whole characters, so the second byte of a double-byte character is not compared. The
// result is a byte offset.
int16_t FindChar(LPCSTR lpszText, int16_t ch) {
  for (LPCSTR p = lpszText; *p; p = AnsiNext(p))
    if ((BYTE)*p == (BYTE)ch) return (int16_t)(p - lpszText);
  return -1;
}

int16_t FindLastChar(LPCSTR lpszText, int16_t ch) {
  int nLength = lstrlen(lpszText);
  if (nLength == 0) return -1;
  LPCSTR p = lpszText + nLength - 1;
  for (;;) {
    if ((BYTE)*p == (BYTE)ch) return (int16_t)(p - lpszText);
    // Tested before stepping back, because AnsiPrev does not move before the start and the loop
    // would not end.
    if (p == lpszText) return -1;
    p = AnsiPrev(lpszText, p);
  }
}

// The result counts from the start of the text, not from nStart. An empty text gives -1 even for
// start 0.
int16_t FindText(LPCSTR lpszText, LPCSTR lpszPattern, int16_t nStart) {
  if (nStart < 0 || nStart > lstrlen(lpszText) - 1) return -1;
  LPCSTR lpMatch = strstr(lpszText + nStart, lpszPattern);
  return lpMatch ? (int16_t)(lpMatch - lpszText) : -1;
}

// The scan position points into the caller's text, which must stay in place and unchanged while
// fields are still being read. "a,,b" yields "a", the empty text and "b", then 0.
LPSTR NextField(LPCSTR lpszText, int16_t nMode) {
  if (nMode != FIELD_CONTINUE) lpFieldScan = lpszText;
  LPCSTR p = lpFieldScan;
  if (!p) return 0;
  while (IsBlankOrTab(*p)) p++;
  if (*p == 0) {
    // Left on the terminator, so that further continued calls also return 0.
    lpFieldScan = p;
    return 0;
  }
  if (*p == ',') {
    lpFieldScan = p + 1;
    szFieldText[0] = 0;
    return szFieldText;
  }
  LPCSTR lpStart;
  if (*p == '"') {
    lpStart = ++p;
    while (*p && *p != '"') p = AnsiNext(p);
  } else {
    lpStart = p;
    while (*p && *p != ' ' && *p != ',' && *p != '\t') p = AnsiNext(p);
  }
  CopyCut(szFieldText, TEXT_BUFFER_SIZE, lpStart, p - lpStart);
  // Steps over the separator or closing quote, but not over the terminator.
  lpFieldScan = *p ? p + 1 : p;
  return szFieldText;
}

LPSTR TrimText(LPCSTR lpszText) {
  LPCSTR lpFirst = lpszText;
  while (IsBlankOrTab(*lpFirst)) lpFirst = AnsiNext(lpFirst);
  if (*lpFirst == 0) return CopyCut(szTrimmedText, TEXT_BUFFER_SIZE, "", 0);
  LPCSTR lpEnd = lpFirst + lstrlen(lpFirst);
  LPCSTR q = lpEnd - 1;
  if (IsBlankOrTab(*q)) {
    while (q > lpFirst && IsBlankOrTab(*q)) q = AnsiPrev(lpFirst, q);
    // AnsiNext steps past the last kept character whole, even when it takes two bytes.
    lpEnd = AnsiNext(q);
  }
  return CopyCut(szTrimmedText, TEXT_BUFFER_SIZE, lpFirst, lpEnd - lpFirst);
}
