/*
 * Asks the router to forward a UDP port here, by NAT-PMP first and by UPnP when that yields no
 * mapping. Start puts Ask on a worker thread, so the network waits happen off the caller's thread.
 * Ask stores the outcome under the lock, and Mapped returns an empty string until then. Stop waits
 * for the worker, then takes the mapping back by the protocol noted in How.
 */
#include "platform/port_mapping.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <natpmp.h>
#include <sys/select.h>

#include <chrono>

bool PortMappingWanted = true;

namespace {

constexpr int AskForMs = 2000;
constexpr int LeaseSeconds = 7200;

long long Now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One NAT-PMP request and its answer, within the time left.
bool NatPmpAnswer(natpmp_t& n, natpmpresp_t& answer, long long until) {
  int r;
  do {
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(n.s, &fds);
    timeval tv{};
    getnatpmprequesttimeout(&n, &tv);
    const long long left = until - Now();
    if (left <= 0) return false;
    // The library's retry wait is cut to the time left: with 1500 ms remaining, tv becomes 1 s and
    // 500000 us.
    if (tv.tv_sec * 1000 + tv.tv_usec / 1000 > left) tv.tv_sec = left / 1000, tv.tv_usec = (left % 1000) * 1000;
    select(n.s + 1, &fds, nullptr, nullptr, &tv);
    // Runs after a timeout as well, because this call also resends the request when its wait has
    // passed.
    r = readnatpmpresponseorretry(&n, &answer);
  } while (r == NATPMP_TRYAGAIN);
  return r >= 0;
}

}  // namespace

void PortMapping::Start(uint16_t port) {
  // Must come before Port changes, since Stop removes the old mapping by that number; assigning
  // over a thread still joinable would also end the program.
  Stop();
  Port = port;
  Worker = std::thread(&PortMapping::Ask, this);
}

std::string PortMapping::Mapped() const {
  std::lock_guard<std::mutex> g(Lock);
  return Result;
}

void PortMapping::Ask() {
  // One deadline covers both NAT-PMP requests, so a slow address answer leaves less time for the
  // mapping.
  const long long until = Now() + AskForMs;
  natpmp_t n;
  if (initnatpmp(&n, 0, 0) >= 0) {
    natpmpresp_t answer;
    std::string address;
    if (sendpublicaddressrequest(&n) >= 0 && NatPmpAnswer(n, answer, until)) {
      char ip[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &answer.pnu.publicaddress.addr, ip, sizeof ip);
      address = ip;
    }
    if (!address.empty() && sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, Port, Port, LeaseSeconds) >= 0 &&
        NatPmpAnswer(n, answer, until)) {
      std::lock_guard<std::mutex> g(Lock);
      How = NatPmp;
      Result = address + ":" + std::to_string(answer.pnu.newportmapping.mappedpublicport) + " (NAT-PMP)";
    }
    closenatpmp(&n);
    if (How != None) return;
  }
  int error = 0;
  UPNPDev* devices = upnpDiscover(AskForMs / 2, nullptr, nullptr, 0, 0, 2, &error);
  if (!devices) return;
  UPNPUrls urls{};
  IGDdatas data{};
  char lan[64] = {};
  const int igd = UPNP_GetValidIGD(devices, &urls, &data, lan, sizeof lan);
  freeUPNPDevlist(devices);
  if (igd == 1) {
    char external[40] = {};
    const std::string port = std::to_string(Port), lease = std::to_string(LeaseSeconds);
    if (UPNP_GetExternalIPAddress(urls.controlURL, data.first.servicetype, external) == 0 &&
        UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, port.c_str(), port.c_str(), lan, "Fragfield", "UDP",
                            nullptr, lease.c_str()) == 0) {
      std::lock_guard<std::mutex> g(Lock);
      How = Upnp;
      // Copied because urls is freed below, while Stop needs both strings to delete the mapping.
      ControlUrl = urls.controlURL;
      ServiceType = data.first.servicetype;
      Result = std::string(external) + ":" + port + " (UPnP)";
    }
  }
  if (igd > 0) FreeUPNPUrls(&urls);
}

void PortMapping::Stop() {
  // Joined before locking: Ask takes the same lock to store its result, so waiting with it held
  // would deadlock.
  if (Worker.joinable()) Worker.join();
  std::lock_guard<std::mutex> g(Lock);
  if (How == NatPmp) {
    // A lifetime of 0 takes the mapping back; the answer is not waited for long.
    natpmp_t n;
    if (initnatpmp(&n, 0, 0) >= 0) {
      natpmpresp_t answer;
      if (sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, Port, 0, 0) >= 0) NatPmpAnswer(n, answer, Now() + 300);
      closenatpmp(&n);
    }
  } else if (How == Upnp) {
    const std::string port = std::to_string(Port);
    UPNP_DeletePortMapping(ControlUrl.c_str(), ServiceType.c_str(), port.c_str(), "UDP", nullptr);
  }
  // Forgetting the mapping makes a second Stop send nothing.
  How = None;
  Result.clear();
}
