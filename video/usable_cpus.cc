#include "video/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

int AffinityCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  // A mask larger than cpu_set_t holds (over 1024 CPUs): the machine's count instead.
  return static_cast<int>(std::thread::hardware_concurrency());
}

int ReadUsableCpus() {
  std::vector<std::string> quotas;
  if (const std::optional<std::string> path = CgroupPath(FileText("/proc/self/cgroup"))) {
    for (const std::string& cgroup : CgroupAndAncestors(*path)) {
      quotas.push_back(FileText("/sys/fs/cgroup" + cgroup + "/cpu.max"));
    }
  }
  return CpusWithin(AffinityCpus(), quotas);
}

}  // namespace

std::optional<double> QuotaCpus(const std::string& cpu_max) {
  std::istringstream fields(cpu_max);
  std::string quota;
  double period = 0;
  if (!(fields >> quota >> period) || quota == "max" || !(period > 0)) return std::nullopt;
  char* end = nullptr;
  const double microseconds = std::strtod(quota.c_str(), &end);
  if (end != quota.c_str() + quota.size() || !(microseconds > 0)) return std::nullopt;
  return microseconds / period;
}

std::optional<std::string> CgroupPath(const std::string& proc_self_cgroup) {
  std::istringstream lines(proc_self_cgroup);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("0::", 0) == 0) return line.substr(3);
  }
  return std::nullopt;
}

std::vector<std::string> CgroupAndAncestors(const std::string& path) {
  std::vector<std::string> paths;
  for (std::string cgroup = path; cgroup.size() > 1 && cgroup[0] == '/';
       cgroup.resize(cgroup.rfind('/'))) {
    paths.push_back(cgroup);
  }
  return paths;
}

int CpusWithin(int affinity, const std::vector<std::string>& cpu_max_texts) {
  int cpus = std::max(1, affinity);
  for (const std::string& text : cpu_max_texts) {
    // Rounded up: a quota of 1.5 CPUs keeps two threads busy three quarters of the time.
    if (const std::optional<double> quota = QuotaCpus(text)) {
      cpus = static_cast<int>(std::min<double>(cpus, std::ceil(*quota)));
    }
  }
  return std::max(1, cpus);
}

int UsableCpus() {
  static const int cpus = ReadUsableCpus();
  return cpus;
}
