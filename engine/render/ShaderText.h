// A GLSL text being written a line at a time, for the shader generator and
// the lighting variants.
#pragma once

#include <cctype>
#include <string>

class cShaderText {
 public:
  explicit cShaderText(const char* start = "") : m_sText(start ? start : "") {}

  // The line and its line feed.
  void Line(const std::string& line)
  {
    m_sText += line;
    m_sText += '\n';
  }
  // Text without a line feed.
  void Append(const std::string& text) { m_sText += text; }

  // A uniform declaration, "uniform [precision] <type> <name>;", written
  // only when the text so far does not declare "<type> <name>" itself.
  void Uniform(const std::string& line)
  {
    const size_t end = line.rfind(';');
    const size_t nameAt = line.rfind(' ', end);
    const size_t typeAt = line.rfind(' ', nameAt - 1);
    if (!Declares(line.substr(typeAt + 1, end - typeAt - 1))) Line(line);
  }

  // True when the phrase stands in the text and is not the start of a
  // longer name.
  bool Declares(const std::string& phrase) const
  {
    for (size_t at = m_sText.find(phrase); at != std::string::npos; at = m_sText.find(phrase, at + 1)) {
      const size_t after = at + phrase.size();
      if (after == m_sText.size()) return true;
      const unsigned char next = (unsigned char)m_sText[after];
      if (!std::isalnum(next) && next != '_') return true;
    }
    return false;
  }

  const std::string& Text() const { return m_sText; }
  const char* GetStr() const { return m_sText.c_str(); }

 private:
  std::string m_sText;
};
