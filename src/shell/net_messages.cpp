#include "shell/net_messages.h"

#include <cstring>

#include "core/vocabulary.h"
#include "platform/session.h"

namespace {
class Writer {
 public:
  explicit Writer(NetMessageKind kind) { Out.push_back(kind); }
  void U8(uint8_t v) { Out.push_back(v); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) Out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Text(const std::string& s) {
    const std::string t = CleanPlayerName(s);
    U8(static_cast<uint8_t>(t.size()));
    Out.insert(Out.end(), t.begin(), t.end());
  }
  void Bytes(const std::vector<uint8_t>& b) {
    U32(static_cast<uint32_t>(b.size()));
    Out.insert(Out.end(), b.begin(), b.end());
  }
  std::vector<uint8_t> Out;
};

// Reads forward; once anything runs past the end every later read fails too.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n, NetMessageKind kind) : Ok(n >= 1 && p[0] == kind), P(p), N(n), At(1) {}
  uint8_t U8() { return Ok && Need(1) ? P[At++] : 0; }
  uint32_t U32() {
    uint32_t v = 0;
    if (Ok && Need(4))
      for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(P[At++]) << (8 * i);
    return v;
  }
  uint64_t U64() {
    uint64_t v = 0;
    if (Ok && Need(8))
      for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(P[At++]) << (8 * i);
    return v;
  }
  std::string Text() {
    const size_t len = U8();
    if (!Ok || len > PlayerNameLength || !Need(len)) return Ok = false, "";
    std::string s(P + At, P + At + len);
    At += len;
    return CleanPlayerName(s);
  }
  std::vector<uint8_t> Bytes(size_t limit) {
    const size_t len = U32();
    if (!Ok || len > limit || !Need(len)) return Ok = false, std::vector<uint8_t>{};
    std::vector<uint8_t> b(P + At, P + At + len);
    At += len;
    return b;
  }
  // Whole and nothing after it.
  bool Done() const { return Ok && At == N; }
  bool Ok;

 private:
  bool Need(size_t k) {
    if (N - At < k) Ok = false;
    return Ok;
  }
  const uint8_t* P;
  size_t N, At;
};

constexpr size_t MaxMapBytes = 64 * 1024;
constexpr int32_t MaxFrame = FrameCounterWrap;
bool FrameInRange(int32_t f) { return f >= 0 && f < MaxFrame; }
}  // namespace

std::vector<uint8_t> EncodeSetup(const NetSetupRecord& r) {
  Writer w(NetSetup);
  w.U64(r.Seed);
  w.U8(r.GameType);
  w.U32(static_cast<uint32_t>(r.FragLimit));
  w.U32(static_cast<uint32_t>(r.TimeLimit));
  for (uint8_t a : r.ArenaWeapons) w.U8(a);
  w.U8(r.Humans);
  w.U8(r.Computers);
  for (int i = 1; i <= MaxSlots; ++i) {
    const NetSlotSetup& s = r.Slots[i];
    w.U8(s.Team), w.U8(s.Colour), w.U8(s.Skill), w.U8(s.Machine);
    w.Text(s.Name);
  }
  w.Text(r.MapName);
  w.Bytes(r.Map);
  return w.Out;
}

bool DecodeSetup(const uint8_t* p, size_t n, NetSetupRecord& r) {
  Reader in(p, n, NetSetup);
  r = NetSetupRecord{};
  r.Seed = in.U64();
  r.GameType = in.U8();
  r.FragLimit = static_cast<int32_t>(in.U32());
  r.TimeLimit = static_cast<int32_t>(in.U32());
  for (uint8_t& a : r.ArenaWeapons) a = in.U8() ? 1 : 0;
  r.Humans = in.U8();
  r.Computers = in.U8();
  for (int i = 1; i <= MaxSlots; ++i) {
    NetSlotSetup& s = r.Slots[i];
    s.Team = in.U8(), s.Colour = in.U8(), s.Skill = in.U8(), s.Machine = in.U8();
    s.Name = in.Text();
  }
  r.MapName = in.Text();
  r.Map = in.Bytes(MaxMapBytes);
  if (!in.Done()) return false;
  // What the match start and the recording's header can hold, and nothing else.
  if (r.GameType >= GameTypeCount || r.FragLimit < 0 || r.FragLimit > 1000000 || r.TimeLimit < 0 || r.TimeLimit > 1000000) return false;
  if (r.Humans < 1 || r.Humans + r.Computers > MaxSlots) return false;
  for (int i = 1; i <= MaxSlots; ++i) {
    const NetSlotSetup& s = r.Slots[i];
    const bool human = i <= r.Humans;
    if (human ? s.Machine > MaxJoiners : s.Machine != NetNoMachine) return false;
  }
  return true;
}

std::vector<uint8_t> EncodeFrameInput(NetMessageKind kind, const NetFrameInput& r) {
  Writer w(kind);
  w.U32(static_cast<uint32_t>(r.Frame));
  w.U8(r.Count);
  for (int i = 0; i < r.Count && i < MaxSlots; ++i) w.U8(r.Buttons[i]), w.U8(r.Aim[i]);
  w.U32(static_cast<uint32_t>(r.HashFrame));
  w.U64(r.Hash);
  return w.Out;
}

bool DecodeFrameInput(const uint8_t* p, size_t n, NetFrameInput& r) {
  if (n < 1 || (p[0] != NetInput && p[0] != NetFrameSet)) return false;
  Reader in(p, n, static_cast<NetMessageKind>(p[0]));
  r = NetFrameInput{};
  r.Frame = static_cast<int32_t>(in.U32());
  r.Count = in.U8();
  if (r.Count > MaxSlots) return false;
  for (int i = 0; i < r.Count; ++i) {
    r.Buttons[i] = in.U8() & 31;  // five buttons, as the replay keeps them
    r.Aim[i] = in.U8() & 127;
  }
  r.HashFrame = static_cast<int32_t>(in.U32());
  r.Hash = in.U64();
  return in.Done() && FrameInRange(r.Frame) && FrameInRange(r.HashFrame);
}

std::vector<uint8_t> EncodeState(const NetStateRecord& r) {
  Writer w(NetState);
  w.U32(static_cast<uint32_t>(r.Frame));
  w.Bytes(r.Snapshot);
  w.Bytes(r.Recording);
  return w.Out;
}

bool DecodeState(const uint8_t* p, size_t n, NetStateRecord& r) {
  Reader in(p, n, NetState);
  r = NetStateRecord{};
  r.Frame = static_cast<int32_t>(in.U32());
  r.Snapshot = in.Bytes(MaxMessageBytes);
  r.Recording = in.Bytes(MaxMessageBytes);
  return in.Done() && FrameInRange(r.Frame);
}

std::vector<uint8_t> EncodeOutOfStep(int32_t frame) {
  Writer w(NetOutOfStep);
  w.U32(static_cast<uint32_t>(frame));
  return w.Out;
}

bool DecodeOutOfStep(const uint8_t* p, size_t n, int32_t& frame) {
  Reader in(p, n, NetOutOfStep);
  frame = static_cast<int32_t>(in.U32());
  return in.Done() && FrameInRange(frame);
}

std::vector<uint8_t> EncodeEnd(const NetEndRecord& r) {
  Writer w(NetEnd);
  w.U32(static_cast<uint32_t>(r.Frame));
  w.Text(r.Name);
  return w.Out;
}

bool DecodeEnd(const uint8_t* p, size_t n, NetEndRecord& r) {
  Reader in(p, n, NetEnd);
  r.Frame = static_cast<int32_t>(in.U32());
  r.Name = in.Text();
  return in.Done() && FrameInRange(r.Frame);
}

std::vector<uint8_t> EncodeNotice(const NetNoticeRecord& r) {
  Writer w(NetNotice);
  w.U8(r.Lost);
  w.Text(r.Name);
  return w.Out;
}

bool DecodeNotice(const uint8_t* p, size_t n, NetNoticeRecord& r) {
  Reader in(p, n, NetNotice);
  r.Lost = in.U8();
  r.Name = in.Text();
  return in.Done() && r.Lost <= 1;
}
