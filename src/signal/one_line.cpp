/*
 * Rewrites text byte by byte so that it stays on one line, and quotes a value for a
 * comma-separated file.
 */
#include "signal/one_line.h"

#include <cstdio>

std::string one_line(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because where char is signed a UTF-8 byte of 0x80 or more would be negative and
    // pass the test for controls below 0x20.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Stays empty for a byte that needs no escape, which the end of the loop then copies
    // unchanged.
    char escaped[16] = "";
    if (c == '\\')
      std::snprintf(escaped, sizeof escaped, "\\\\");
    else if (c == '\n')
      std::snprintf(escaped, sizeof escaped, "\\n");
    else if (c == '\r')
      std::snprintf(escaped, sizeof escaped, "\\r");
    else if (c == '\t')
      std::snprintf(escaped, sizeof escaped, "\\t");
    else if (c < 0x20 || c == 0x7F)
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
    else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
             static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080..U+009F, NEL among them.
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      // The third byte gives the code point: A8 makes 0x2000 + 0xA8 - 0x80 = 0x2028.
      std::snprintf(escaped, sizeof escaped, "\\u%04x",
                    0x2000 + static_cast<unsigned char>(text[i + 2]) - 0x80);
      i += 2;
    }
    if (*escaped)
      out += escaped;
    else
      out += static_cast<char>(c);
  }
  return out;
}

std::string csv_field(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}
