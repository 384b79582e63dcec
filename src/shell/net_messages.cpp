/*
 * Turns the network's records into bytes and back, with an Encode and a Decode function for each
 * kind of message. Writer puts the kind first and then the fields; Reader checks the kind and
 * takes the fields in the same order, so both halves of a pair must change together. Texts and
 * byte blocks carry their length in front. Decode functions fill the record as they read, so its
 * contents count only when they return true.
 */
#include "shell/net_messages.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "core/vocabulary.h"
#include "platform/session.h"

namespace {
class Writer {
 public:
  explicit Writer(NetMessageKind kind) { Out.push_back(kind); }
  void U8(uint8_t v) { Out.push_back(v); }
  // Lowest byte first, whatever the machine's own order: 0x01020304 travels as 04 03 02 01.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) Out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // A name as it may travel; an empty one stays empty (an end without a leaver).
  void Text(const std::string& s, size_t limit = PlayerNameLength) {
    const std::string t = CleanText(s, limit);
    // The length is taken after cleaning and has to fit one byte, so a limit above 255 would not
    // do.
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
  // The length is tested before p[0] is read, so an empty message fails without being touched.
  // Reading starts at 1, just past the kind.
  Reader(const uint8_t* p, size_t n, NetMessageKind kind) : Ok(n >= 1 && p[0] == kind), P(p), N(n), At(1) {}
  // A failed read gives 0, so callers can read on and ask once at the end whether all went well.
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
  std::string Text(size_t limit = PlayerNameLength) {
    const size_t len = U8();
    // A text over the limit fails the whole message; it is not cut short.
    if (!Ok || len > limit || !Need(len)) return Ok = false, "";
    std::string s(P + At, P + At + len);
    At += len;
    // Cleaned again on arrival, so the result does not depend on the sender having done it.
    return CleanText(s, limit);
  }
  std::vector<uint8_t> Bytes(size_t limit) {
    const size_t len = U32();
    // Checked before the copy, so a wrong length cannot claim memory or read past the message.
    if (!Ok || len > limit || !Need(len)) return Ok = false, std::vector<uint8_t>{};
    std::vector<uint8_t> b(P + At, P + At + len);
    At += len;
    return b;
  }
  // Whole and nothing after it.
  bool Done() const { return Ok && At == N; }
  bool Ok;

 private:
  // Subtracting avoids the overflow that At + k could have with a huge k. Ok must be tested before
  // calling: for an empty message At is 1 and N is 0, and the difference would wrap.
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
  // No count is sent: both sides rely on the array having the same size.
  for (uint8_t a : r.ArenaWeapons) w.U8(a);
  w.U8(r.Humans);
  w.U8(r.Computers);
  // Slots count from 1; entry 0 is not sent.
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
  // Comes before the checks on values, since the zeros of a failed read could pass some of them.
  if (!in.Done()) return false;
  // What the match start and the recording's header can hold, and nothing else.
  if (r.GameType >= GameTypeCount || r.FragLimit < 0 || r.FragLimit > 1000000 || r.TimeLimit < 0 || r.TimeLimit > 1000000)
    return false;
  if (r.Humans < 1 || r.Humans + r.Computers > MaxSlots) return false;
  for (int i = 1; i <= MaxSlots; ++i) {
    const NetSlotSetup& s = r.Slots[i];
    // Humans fill the first slots. With two of them, slots 1 and 2 must name a machine from 0 to
    // MaxJoiners, and the rest, empty ones included, must hold NetNoMachine.
    const bool human = i <= r.Humans;
    if (human ? s.Machine > MaxJoiners : s.Machine != NetNoMachine) return false;
  }
  return true;
}

std::vector<uint8_t> EncodeInputs(const NetInputsRecord& r) {
  Writer w(NetInputs);
  w.U32(static_cast<uint32_t>(r.Frame));
  w.U32(static_cast<uint32_t>(r.Restored));
  w.U32(static_cast<uint32_t>(r.HashFrame));
  w.U64(r.Hash);
  // The limited counts are both written and looped over, so the count byte agrees with the entries
  // that follow.
  const int acks = std::min<int>(r.AckCount, MaxSlots), runs = std::min<int>(r.RunCount, MaxSlots);
  w.U8(static_cast<uint8_t>(acks));
  for (int i = 0; i < acks; ++i) w.U8(r.Acks[i].Slot), w.U32(static_cast<uint32_t>(r.Acks[i].Have));
  w.U8(static_cast<uint8_t>(runs));
  for (int i = 0; i < runs; ++i) {
    const NetInputRun& run = r.Runs[i];
    const int count = std::clamp<int>(run.Count, 0, NetMaxRun);
    // A run costs six bytes and two more per frame: three frames take 12.
    w.U8(run.Slot), w.U32(static_cast<uint32_t>(run.First)), w.U8(static_cast<uint8_t>(count));
    for (int k = 0; k < count; ++k) w.U8(run.Buttons[k]), w.U8(run.Aim[k]);
  }
  return w.Out;
}

bool DecodeInputs(const uint8_t* p, size_t n, NetInputsRecord& r) {
  Reader in(p, n, NetInputs);
  r = NetInputsRecord{};
  r.Frame = static_cast<int32_t>(in.U32());
  r.Restored = static_cast<int32_t>(in.U32());
  r.HashFrame = static_cast<int32_t>(in.U32());
  r.Hash = in.U64();
  r.AckCount = in.U8();
  // Refused before the loop, which uses the count to index the record's array.
  if (r.AckCount > MaxSlots) return false;
  for (int i = 0; i < r.AckCount; ++i) {
    r.Acks[i].Slot = in.U8();
    r.Acks[i].Have = static_cast<int32_t>(in.U32());
    if (r.Acks[i].Slot < 1 || r.Acks[i].Slot > MaxSlots || !FrameInRange(r.Acks[i].Have)) return false;
  }
  r.RunCount = in.U8();
  if (r.RunCount > MaxSlots) return false;
  for (int i = 0; i < r.RunCount; ++i) {
    NetInputRun& run = r.Runs[i];
    run.Slot = in.U8();
    run.First = static_cast<int32_t>(in.U32());
    run.Count = in.U8();
    // The first frame is checked before the run's end is added to it, which could overflow.
    if (run.Slot < 1 || run.Slot > MaxSlots || run.Count < 1 || run.Count > NetMaxRun || run.First < 1 ||
        !FrameInRange(run.First) || !FrameInRange(run.First + run.Count))
      return false;
    for (int k = 0; k < run.Count; ++k) {
      // Surplus bits are dropped here and do not fail the message.
      run.Buttons[k] = in.U8() & 31;  // five buttons, as the replay keeps them
      run.Aim[k] = in.U8() & 127;
    }
  }
  return in.Done() && FrameInRange(r.Frame) && FrameInRange(r.Restored) && FrameInRange(r.HashFrame);
}

std::vector<uint8_t> EncodeState(const NetStateRecord& r) {
  Writer w(NetState);
  w.U32(static_cast<uint32_t>(r.Frame));
  for (const std::vector<uint8_t>* part : {&r.Snapshot, &r.Recording}) {
    // compressBound gives the worst case to allocate; compress2 then sets size to the bytes really
    // used, and the buffer is cut to that.
    uLongf size = compressBound(static_cast<uLong>(part->size()));
    std::vector<uint8_t> packed(size);
    // After a failure the plain size goes out with no packed bytes, which DecodeState refuses
    // because uncompress cannot finish.
    if (compress2(packed.data(), &size, part->data(), static_cast<uLong>(part->size()), 6) != Z_OK) size = 0;
    packed.resize(size);
    w.U32(static_cast<uint32_t>(part->size()));
    w.Bytes(packed);
  }
  return w.Out;
}

bool DecodeState(const uint8_t* p, size_t n, NetStateRecord& r) {
  Reader in(p, n, NetState);
  r = NetStateRecord{};
  r.Frame = static_cast<int32_t>(in.U32());
  for (std::vector<uint8_t>* part : {&r.Snapshot, &r.Recording}) {
    const size_t size = in.U32();
    const std::vector<uint8_t> packed = in.Bytes(MaxMessageBytes);
    // The announced size is checked before the resize, so a message cannot make a part larger than
    // NetMaxStateBytes.
    if (!in.Ok || size > NetMaxStateBytes) return false;
    part->resize(size);
    // Goes in as the room available and comes back as the bytes unpacked; data shorter than
    // announced is refused too.
    uLongf got = static_cast<uLongf>(size);
    if (uncompress(part->data(), &got, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || got != size) return false;
  }
  return in.Done() && FrameInRange(r.Frame);
}

std::vector<uint8_t> EncodeOutOfStep(int32_t frame) {
  Writer w(NetOutOfStep);
  w.U32(static_cast<uint32_t>(frame));
  return w.Out;
}

bool DecodeOutOfStep(const uint8_t* p, size_t n, int32_t& frame) {
  Reader in(p, n, NetOutOfStep);
  // Written even when the message is refused, so callers must look at the result first.
  frame = static_cast<int32_t>(in.U32());
  return in.Done() && FrameInRange(frame);
}

std::vector<uint8_t> EncodeEnd(const NetEndRecord& r) {
  Writer w(NetEnd);
  w.U32(static_cast<uint32_t>(r.Frame));
  w.Text(r.Name);
  return w.Out;
}

// An empty name is accepted, as an end may have no leaver.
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
  return in.Done() && r.Lost <= 2;
}

std::vector<uint8_t> EncodeChat(const NetChatRecord& r) {
  Writer w(NetChat);
  w.Text(r.Name);
  w.Text(r.Text, NetChatBytes);
  return w.Out;
}

bool DecodeChat(const uint8_t* p, size_t n, NetChatRecord& r) {
  Reader in(p, n, NetChat);
  r.Name = in.Text();
  r.Text = in.Text(NetChatBytes);
  // The text was cleaned while being read, so a line with nothing left after that is refused. An
  // empty name passes.
  return in.Done() && !r.Text.empty();
}
