#pragma once
// Field lists. Every record of match state names its fields once, beside its definition:
//
//   template <typename V> void Fields(V& v, Bullet& b) { v("owner", b.Owner); ... v.Drawn("visible", b.Visible); }
//
// and the state hash, the state dump and the field table of the tests all walk that one list, so
// a field added to a record is hashed, dumped and checked without another edit. `v(name, field)`
// is simulated state: it decides what happens next. `v.Drawn(name, field)` is kept for the
// pictures (a view flag, a sparkle), `v.Input(name, field)` is a copy of the frame's input and
// `v.Plan(name, field)` a computer player's own mind and `v.Tally(name, field)` a count kept
// for the players and the tournament tool (shots, hits, kills): none of them enters the hash, all
// are dumped. Whole records are copied byte for byte by the snapshot; the tests hold every list
// against every member and byte of its record, so a field left out of its list fails them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/hash.h"

namespace fields {
template <typename T>
inline constexpr bool IsPlain = std::is_arithmetic_v<T>;

// How far a walk reaches: the simulated fields; every listed field with the pools' records in
// use; or every record of every pool, unused ones and index 0 too (the tests' byte check).
enum class Reach { Simulated, Listed, Whole };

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
  static constexpr bool Whole = V::Reaches == Reach::Whole;
  V& Inner;
  template <typename T>
  void operator()(const char* name, T& x) {
    Walk(*this, name, x);
  }
  template <typename T>
  void Drawn(const char* name, T& x) {
    if constexpr (V::Reaches != Reach::Simulated) Walk(*this, name, x);
  }
  template <typename T>
  void Input(const char* name, T& x) {
    if constexpr (V::Reaches != Reach::Simulated) Walk(*this, name, x);
  }
  template <typename T>
  void Plan(const char* name, T& x) {
    if constexpr (V::Reaches != Reach::Simulated) Walk(*this, name, x);
  }
  template <typename T>
  void Tally(const char* name, T& x) {
    if constexpr (V::Reaches != Reach::Simulated) Walk(*this, name, x);
  }
  // A fixed pool numbered from 1: only the records in use, each with its number.
  template <typename T, size_t N>
  void Pool(const char* name, T (&pool)[N]) {
    Inner.BeginArray(name);
    for (size_t i = Whole ? 0 : 1; i < N; ++i) {
      if (!Whole && !InUse(pool[i])) continue;
      Inner.BeginPoolRecord(static_cast<int32_t>(i));
      Fields(*this, pool[i]);
      Inner.EndRecord();
    }
    Inner.EndArray();
  }
  // A table numbered from 1 whose index 0 is unused: every entry from 1, as a plain array.
  template <typename T, size_t N>
  void FromOne(const char* name, T (&table)[N]) {
    Inner.BeginArray(name, Whole ? 0 : 1);
    for (size_t i = Whole ? 0 : 1; i < N; ++i) Walk(*this, nullptr, table[i]);
    Inner.EndArray();
  }
  template <typename T>
  void Value(const char* name, T& x) {
    Inner.Value(name, x);
  }
  void BeginPoolRecord(int32_t i) { Inner.BeginPoolRecord(i); }
  void BeginArray(const char* name, int first = 0) { Inner.BeginArray(name, first); }
  void EndArray() { Inner.EndArray(); }
  void BeginRecord(const char* name) { Inner.BeginRecord(name); }
  void EndRecord() { Inner.EndRecord(); }
};

// Feeds the simulated fields to the state hash, in list order.
struct Hasher {
  static constexpr Reach Reaches = Reach::Simulated;
  StateHash& H;
  template <typename T>
  void Value(const char*, T& x) {
    H.Add(x);
  }
  void BeginPoolRecord(int32_t i) { H.Add(i); }
  void BeginArray(const char*, int = 0) {}
  void EndArray() {}
  void BeginRecord(const char*) {}
  void EndRecord() {}
};

// Writes every field as JSON: "name": value, records as objects, arrays as arrays.
struct JsonWriter {
  static constexpr Reach Reaches = Reach::Listed;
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
  void BeginArray(const char* name, int = 0) { Open(name, '['); }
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

template <Reach R>
struct RefCollector {
  static constexpr Reach Reaches = R;
  std::vector<FieldRef>& Out;
  std::vector<std::string> Path;
  std::vector<int> Index;

  template <typename T>
  void Value(const char* name, T& x) {
    Out.push_back({Here(name), &x, sizeof x, std::is_same_v<T, bool>, std::is_floating_point_v<T>});
  }
  void BeginPoolRecord(int32_t i) { Enter(Path.back() + "[" + std::to_string(i) + "]"); }
  // Elements are named by their index, counted from `first`.
  void BeginArray(const char* name, int first = 0) { Enter(Here(name)), Index.back() = first; }
  void EndArray() { Leave(); }
  void BeginRecord(const char* name) { Enter(Here(name)); }
  void EndRecord() { Leave(); }

 private:
  std::string Here(const char* name) { return FieldPath(Path, Index, name); }
  void Enter(const std::string& p) { Path.push_back(p), Index.push_back(-1); }
  void Leave() { Path.pop_back(), Index.pop_back(); }
};

// The check that a list names every member of its record: the compiler counts a record's
// members by how many braced initialisers it takes, a walk counts its list's entries.
struct AnyMember {
  template <typename U>
  constexpr operator U() const noexcept;  // never called: only asked whether it converts
};
template <size_t>
using AnyMemberAt = AnyMember;
template <typename T, size_t... I>
constexpr bool TakesInitialisers(std::index_sequence<I...>) {
  return requires { T{{AnyMemberAt<I>{}}...}; };
}
template <typename T, size_t N = 0>
constexpr size_t MemberCount() {
  if constexpr (N > 100 || !TakesInitialisers<T>(std::make_index_sequence<N + 1>{})) return N;
  else return MemberCount<T, N + 1>();
}

struct EntryCounter {
  size_t Count = 0;
  template <typename T>
  void operator()(const char*, T&) {
    ++Count;
  }
  template <typename T>
  void Drawn(const char*, T&) {
    ++Count;
  }
  template <typename T>
  void Input(const char*, T&) {
    ++Count;
  }
  template <typename T>
  void Plan(const char*, T&) {
    ++Count;
  }
  template <typename T>
  void Tally(const char*, T&) {
    ++Count;
  }
  template <typename T, size_t N>
  void Pool(const char*, T (&)[N]) {
    ++Count;
  }
  template <typename T, size_t N>
  void FromOne(const char*, T (&)[N]) {
    ++Count;
  }
};

// Visits every record inside a record, and names each one whose list has fewer or more entries
// than the record has members.
struct ListChecker {
  std::vector<std::string>& Faults;
  std::string Path;

  template <typename T>
  void Check(const std::string& path, T& x) {
    if constexpr (std::is_array_v<T>) {
      Check(path + "[0]", x[0]);
    } else if constexpr (!IsPlain<T>) {
      static_assert(std::is_aggregate_v<T>, "a record of the match state is a plain aggregate");
      EntryCounter c;
      Fields(c, x);
      if (c.Count != MemberCount<T>())
        Faults.push_back(path + ": " + std::to_string(MemberCount<T>()) + " members, " + std::to_string(c.Count) + " listed");
      ListChecker inner{Faults, path};
      Fields(inner, x);
    }
  }
  std::string In(const char* name) const { return Path + "." + (name ? name : "?"); }
  template <typename T>
  void operator()(const char* name, T& x) {
    Check(In(name), x);
  }
  template <typename T>
  void Drawn(const char* name, T& x) {
    Check(In(name), x);
  }
  template <typename T>
  void Input(const char* name, T& x) {
    Check(In(name), x);
  }
  template <typename T>
  void Plan(const char* name, T& x) {
    Check(In(name), x);
  }
  template <typename T>
  void Tally(const char* name, T& x) {
    Check(In(name), x);
  }
  template <typename T, size_t N>
  void Pool(const char* name, T (&pool)[N]) {
    Check(In(name), pool);
  }
  template <typename T, size_t N>
  void FromOne(const char* name, T (&table)[N]) {
    Check(In(name), table);
  }
};
}  // namespace fields

// Names in `faults` every record in `record` (itself included) whose list misses a member.
template <typename T>
void CheckEveryMemberListed(std::vector<std::string>& faults, const char* name, T& record) {
  fields::ListChecker c{faults, name};
  c.Check(name, record);
}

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

// Every leaf of `record` that a walk of reach `R` meets, named from `name`.
template <fields::Reach R = fields::Reach::Simulated, typename T>
void CollectFields(std::vector<fields::FieldRef>& out, const char* name, T& record) {
  fields::RefCollector<R> c{out, {}, {}};
  fields::Lister<fields::RefCollector<R>> v{c};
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
