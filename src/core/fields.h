#pragma once
// Field lists. Every record of match state names its fields once, beside its definition:
//
//   template <typename V> void Fields(V& v, Bullet& b) { v("owner", b.Owner); ... v.Drawn("visible", b.Visible); }
//
// and the state hash, the state dump and the field table of the tests all walk that one list, so
// a field added to a record is hashed, dumped and checked without another edit. `v(name, field)`
// is simulated state: it decides what happens next. `v.Drawn(name, field)` is kept for the
// pictures (a view flag, a sparkle), `v.Input(name, field)` is a copy of the frame's input and
// `v.Plan(name, field)` a computer player's own mind: none of them enters the hash, all are
// dumped. Whole records are copied byte for byte by the snapshot, so nothing needs listing for
// that.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/hash.h"

namespace fields {
template <typename T>
inline constexpr bool IsPlain = std::is_arithmetic_v<T>;

// Walks one field of any shape: a plain value, an array of them, a record with its own list.
template <typename V, typename T>
void Walk(V& v, const char* name, T& x) {
  if constexpr (std::is_array_v<T>) {
    v.BeginArray(name);
    for (auto& e : x) Walk(v, nullptr, e);
    v.EndArray();
  } else if constexpr (IsPlain<T>) {
    v.Value(name, x);
  } else {
    v.BeginRecord(name);
    Fields(v, x);
    v.EndRecord();
  }
}

// Adapts a visitor so that a field list can call it as `v(name, field)`, `v.Drawn(...)`, ...; the
// fields that are not simulated reach the visitor only when it asks for them.
template <typename V>
struct Lister {
  V& Inner;
  template <typename T>
  void operator()(const char* name, T& x) {
    Walk(*this, name, x);
  }
  template <typename T>
  void Drawn(const char* name, T& x) {
    if constexpr (V::WantsAll) Walk(*this, name, x);
  }
  template <typename T>
  void Input(const char* name, T& x) {
    if constexpr (V::WantsAll) Walk(*this, name, x);
  }
  template <typename T>
  void Plan(const char* name, T& x) {
    if constexpr (V::WantsAll) Walk(*this, name, x);
  }
  // A fixed pool numbered from 1: only the records in use, each with its number.
  template <typename T, size_t N>
  void Pool(const char* name, T (&pool)[N]) {
    Inner.BeginArray(name);
    for (size_t i = 1; i < N; ++i) {
      if (!InUse(pool[i])) continue;
      Inner.BeginPoolRecord(static_cast<int32_t>(i));
      Fields(*this, pool[i]);
      Inner.EndRecord();
    }
    Inner.EndArray();
  }
  template <typename T>
  void Value(const char* name, T& x) {
    Inner.Value(name, x);
  }
  void BeginPoolRecord(int32_t i) { Inner.BeginPoolRecord(i); }
  void BeginArray(const char* name) { Inner.BeginArray(name); }
  void EndArray() { Inner.EndArray(); }
  void BeginRecord(const char* name) { Inner.BeginRecord(name); }
  void EndRecord() { Inner.EndRecord(); }
};

// Feeds the simulated fields to the state hash, in list order.
struct Hasher {
  static constexpr bool WantsAll = false;
  StateHash& H;
  template <typename T>
  void Value(const char*, T& x) {
    H.Add(x);
  }
  void BeginPoolRecord(int32_t i) { H.Add(i); }
  void BeginArray(const char*) {}
  void EndArray() {}
  void BeginRecord(const char*) {}
  void EndRecord() {}
};

// Writes every field as JSON: "name": value, records as objects, arrays as arrays.
struct JsonWriter {
  static constexpr bool WantsAll = true;
  std::string& Out;
  bool First = true;

  void Key(const char* name);
  void Value(const char* name, bool& x);
  void Value(const char* name, char& x);
  void Value(const char* name, double& x);
  template <typename T>
  void Value(const char* name, T& x) {
    Key(name);
    Out += std::to_string(static_cast<long long>(x));
    First = false;
  }
  void BeginPoolRecord(int32_t i);
  void BeginArray(const char* name) { Open(name, '['); }
  void EndArray() { Close(']'); }
  void BeginRecord(const char* name) { Open(name, '{'); }
  void EndRecord() { Close('}'); }

 private:
  void Open(const char* name, char bracket);
  void Close(char bracket);
};

// One leaf of a list: where it lives and what it is called, for the checks that every field is
// listed and every simulated one reaches the hash.
struct FieldRef {
  std::string Path;
  void* Address;
  size_t Size;
  bool IsBool;
  bool IsFloat = false;
};
std::string FieldPath(const std::vector<std::string>& path, std::vector<int>& index, const char* name);

template <bool All>
struct RefCollector {
  static constexpr bool WantsAll = All;
  std::vector<FieldRef>& Out;
  std::vector<std::string> Path;
  std::vector<int> Index;

  template <typename T>
  void Value(const char* name, T& x) {
    Out.push_back({Here(name), &x, sizeof x, std::is_same_v<T, bool>, std::is_floating_point_v<T>});
  }
  void BeginPoolRecord(int32_t i) { Enter(Path.back() + "[" + std::to_string(i) + "]"); }
  void BeginArray(const char* name) { Enter(Here(name)), Index.back() = 0; }
  void EndArray() { Leave(); }
  void BeginRecord(const char* name) { Enter(Here(name)); }
  void EndRecord() { Leave(); }

 private:
  std::string Here(const char* name) { return FieldPath(Path, Index, name); }
  void Enter(const std::string& p) { Path.push_back(p), Index.push_back(-1); }
  void Leave() { Path.pop_back(), Index.pop_back(); }
};
}  // namespace fields

// The hash of one record's simulated fields.
template <typename T>
void HashFields(StateHash& h, T& record) {
  fields::Hasher hasher{h};
  fields::Lister<fields::Hasher> v{hasher};
  Fields(v, record);
}

// A plain value, array or record outside any list, fed to the hash as a list would feed it.
template <typename T>
void HashField(StateHash& h, T& x) {
  fields::Hasher hasher{h};
  fields::Lister<fields::Hasher> v{hasher};
  v(nullptr, x);
}

// Every simulated leaf of `record` (with `all`, every listed leaf), named from `name`.
template <bool All = false, typename T>
void CollectFields(std::vector<fields::FieldRef>& out, const char* name, T& record) {
  fields::RefCollector<All> c{out, {}, {}};
  fields::Lister<fields::RefCollector<All>> v{c};
  v(name, record);
}

// `record` as a JSON object with every field of its list; `before` and `after` are more
// "key": value pairs inside it (`after` starting with a comma).
template <typename T>
std::string FieldsJson(T& record, const std::string& before = "", const std::string& after = "") {
  std::string s = "{" + before;
  fields::JsonWriter w{s, before.empty()};
  fields::Lister<fields::JsonWriter> v{w};
  Fields(v, record);
  return s + after + "}";
}
