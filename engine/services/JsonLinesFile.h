#pragma once
// An append-only file of one JSON object per line, shared by the SDK sinks.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class JsonLinesFile {
 public:
  /// `label` names the owner in messages ("SocialSdk").
  explicit JsonLinesFile(const char* label) : label_(label) {}
  ~JsonLinesFile() { Close(); }
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  /// Appends to `path` from now on (empty: memory only, nothing written).
  void SetPath(std::string path);
  /// Writes one line and flushes it. A file that cannot be written is reported once on the debug
  /// log; later lines are dropped.
  void Append(const nlohmann::ordered_json& line);
  void Close();

  /// Widens a float through its shortest decimal form, so 0.1f is written 0.1 rather than
  /// 0.10000000149011612; whole numbers keep their ".0" and stay floats in the file.
  static double Widen(float f);
  /// {"a": 1, "b": {"c": 2}}: spaced to be read by eye; text that is not UTF-8 is replaced.
  static std::string Line(const nlohmann::ordered_json& j);

 private:
  void Failed(const char* doing);
  const char* label_;
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace engine
