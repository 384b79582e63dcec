#include "core/fields.h"

#include <cstdio>

namespace fields {
void JsonWriter::Key(const char* name) {
  if (!First) Out += ", ";
  if (name) Out += std::string("\"") + name + "\": ";
}

void JsonWriter::Value(const char* name, bool& x) {
  Key(name);
  Out += x ? "true" : "false";
  First = false;
}

// A computer player's goal kind is a letter; an unset one shows as a space.
void JsonWriter::Value(const char* name, char& x) {
  Key(name);
  Out += std::string("\"") + (x > ' ' && x < 127 && x != '"' && x != '\\' ? x : ' ') + "\"";
  First = false;
}

// 17 significant digits read back to the same double.
void JsonWriter::Value(const char* name, double& x) {
  Key(name);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  Out += buf;
  First = false;
}

void JsonWriter::BeginPoolRecord(int32_t i) {
  Open(nullptr, '{');
  Value("record", i);
}

void JsonWriter::Open(const char* name, char bracket) {
  Key(name);
  Out += bracket;
  First = true;
}

void JsonWriter::Close(char bracket) {
  Out += bracket;
  First = false;
}
// Array elements are named by their index, record fields by their name.
std::string FieldPath(const std::vector<std::string>& path, std::vector<int>& index, const char* name) {
  std::string base = path.empty() ? "" : path.back();
  if (!index.empty() && index.back() >= 0) return base + "[" + std::to_string(index.back()++) + "]";
  if (!name) return base;
  return base.empty() ? name : base + "." + name;
}
}  // namespace fields
