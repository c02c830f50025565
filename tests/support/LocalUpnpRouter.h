#pragma once

// A home router of the test's own: the calling process moves into a network
// namespace it makes (a LAN and a WAN veth pair, the router's nftables chains)
// and starts miniupnpd there, so no mapping request leaves the namespace.
// Where a namespace, ip, sysctl, nft or miniupnpd are missing, `Unavailable`
// says why and nothing runs. The router's files carry the process id, so a
// test and a benchmark running at once do not share them.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace TestSupport {

class LocalUpnpRouter {
 public:
  // The LAN side's host address is 192.168.77.23; `extraCheck` is a shell
  // command that must succeed too (a client program the caller needs).
  explicit LocalUpnpRouter(const char* extraCheck = "true")
      : config_("/tmp/corvane-miniupnpd-" + std::to_string(::getpid()) + ".conf"),
        rules_("/tmp/corvane-miniupnpd-" + std::to_string(::getpid()) + ".nft") {
    if (::unshare(CLONE_NEWNET) != 0) {
      why_ = "no network namespace can be made here (unshare refused)";
      return;
    }
    std::ofstream(config_)
        << "ext_ifname=wan0\nlistening_ip=lan0\nport=0\nenable_natpmp=no\nenable_upnp=yes\n"
           "secure_mode=no\nuuid=3f1c0e0a-5f5d-4c1a-9a1a-000000000002\n"
           "allow 1024-65535 192.168.77.0/24 1024-65535\ndeny 0-65535 0.0.0.0/0 0-65535\n";
    std::ofstream(rules_)
        << "table inet filter {\n"
           " chain forward { type filter hook forward priority 0; policy drop; jump miniupnpd; }\n"
           " chain miniupnpd { }\n"
           " chain prerouting { type nat hook prerouting priority -100; policy accept; "
           "jump prerouting_miniupnpd; }\n"
           " chain postrouting { type nat hook postrouting priority 100; policy accept; "
           "jump postrouting_miniupnpd; }\n"
           " chain prerouting_miniupnpd { }\n chain postrouting_miniupnpd { }\n}\n";
    const std::string setup =
        "ip link set lo up && ip link add wan0 type veth peer name wan1 && "
        "ip link add lan0 type veth peer name lan1 && "
        "for i in wan0 wan1 lan0 lan1; do ip link set $i up || exit 1; done && "
        "ip addr add 11.0.0.2/24 dev wan0 && ip addr add 192.168.77.1/24 dev lan0 && "
        "ip addr add 192.168.77.23/24 dev lan1 && ip route add 239.0.0.0/8 dev lan1 && "
        "for i in all default lan0 lan1; do sysctl -qw net.ipv4.conf.$i.accept_local=1 "
        "net.ipv4.conf.$i.rp_filter=0 || exit 1; done && nft -f " +
        rules_ + " > /dev/null 2>&1 && " + extraCheck + " > /dev/null 2>&1";
    if (std::system(setup.c_str()) != 0) {
      why_ = "the namespace's interfaces, nftables chains or client programs are missing (ip, sysctl, nft)";
      return;
    }
    char program[] = "miniupnpd";
    char debug[] = "-d";
    char file[] = "-f";
    std::string config = config_;
    char* argv[] = {program, debug, file, config.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (::posix_spawnp(&pid_, program, &actions, nullptr, argv, environ) != 0) {
      pid_ = -1;
      why_ = "miniupnpd is not installed";
    }
    posix_spawn_file_actions_destroy(&actions);
    // miniupnpd answers discovery only once it has read its interfaces.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ~LocalUpnpRouter() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    std::remove(config_.c_str());
    std::remove(rules_.c_str());
  }
  LocalUpnpRouter(const LocalUpnpRouter&) = delete;
  LocalUpnpRouter& operator=(const LocalUpnpRouter&) = delete;

  // Null once the router runs, else why it does not.
  const char* Unavailable() const { return pid_ > 0 ? nullptr : why_; }

  // The router's port-forwarding rules as nft lists them.
  static std::string Mappings() {
    std::string output;
    if (std::FILE* pipe = ::popen("nft list chain inet filter prerouting_miniupnpd 2>/dev/null", "r")) {
      std::array<char, 512> buffer{};
      while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        output += buffer.data();
      ::pclose(pipe);
    }
    return output;
  }

 private:
  std::string config_;
  std::string rules_;
  pid_t pid_ = -1;
  const char* why_ = "not started";
};

}  // namespace TestSupport
