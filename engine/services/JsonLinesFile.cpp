/*
 * Appends JSON objects to a file, one line each, opening it at the first Append after a path is
 * set. The first failure to open or write stops further output until SetPath is called again.
 */
#include "engine/services/JsonLinesFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Debug.h"

namespace engine {

using Json = nlohmann::ordered_json;

double JsonLinesFile::Widen(float f) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, f);
  double d = f;
  // For 0.1f the text is "0.1", which parses to the double nearest 0.1. If parsing failed, d would
  // keep the plain conversion.
  std::from_chars(text, written.ptr, d);
  return d;
}

std::string JsonLinesFile::Line(const Json& j) {
  // Ends the recursion: scalars and arrays are dumped compactly, so only objects reached through
  // objects get the spaced layout.
  if (!j.is_object()) return j.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string out = "{";
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it != j.begin()) out += ", ";
    out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": " + Line(it.value());
  }
  return out + "}";
}

void JsonLinesFile::SetPath(std::string path) {
  Close();
  failed_ = false;
  path_ = std::move(path);
}

void JsonLinesFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void JsonLinesFile::Failed(const char* doing) {
  // errno is read before Close, whose fclose could overwrite it.
  Debug::LogError(std::string(label_) + ": cannot " + doing + " '" + path_ + "' (" + std::strerror(errno) +
                  "); events are kept in memory only.");
  failed_ = true;
  Close();
}

void JsonLinesFile::Append(const Json& line) {
  if (path_.empty() || failed_) return;
  if (!file_) {
    std::error_code ec;
    // The error code is ignored because a directory that is still missing makes fopen fail, which
    // is reported below.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) return Failed("open");
  }
  const std::string text = Line(line) + "\n";
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) Failed("write to");
}

}  // namespace engine
