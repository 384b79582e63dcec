#pragma once
// A host behind a home router asks the router to forward its game port to it: NAT-PMP first,
// then UPnP IGD, each bounded to a couple of seconds, on a thread of its own so the session
// never waits; the mapping is taken back when the host closes.
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class PortMapping {
 public:
  PortMapping() = default;
  PortMapping(const PortMapping&) = delete;
  PortMapping& operator=(const PortMapping&) = delete;
  ~PortMapping() { Stop(); }

  void Start(uint16_t port);
  // Takes the mapping back (and waits for an asking still under way).
  void Stop();
  // "a.b.c.d:port (NAT-PMP)" once the router forwards the port, else empty.
  std::string Mapped() const;

 private:
  void Ask();
  uint16_t Port = 0;
  std::thread Worker;
  mutable std::mutex Lock;
  std::string Result;
  enum Way { None, NatPmp, Upnp } How = None;
  std::string ControlUrl, ServiceType;  // UPnP: where to take the mapping back
};

// [Network] portmap=off (or --port-map off) asks no router.
extern bool PortMappingWanted;
