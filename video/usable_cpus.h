// The CPUs this process may use: the CPUs of its affinity mask (taskset, a Slurm allocation's
// cpuset), lowered to the CPU quota of its cgroup v2 and of the cgroups above it (cpu.max: a
// container's --cpus, a systemd CPUQuota). The machine's core count ignores both, so a 2-CPU
// job on a 64-core node would start 64 threads. The parsing is pure and takes the files' texts;
// UsableCpus reads them once, on first use, from any thread.
#ifndef VIDEO_USABLE_CPUS_H_
#define VIDEO_USABLE_CPUS_H_

#include <optional>
#include <string>
#include <vector>

/// The CPUs a cgroup v2 cpu.max text ("QUOTA PERIOD", in microseconds) allows; nothing when it
/// says "max" (no quota) or cannot be read as one.
std::optional<double> QuotaCpus(const std::string& cpu_max);

/// The cgroup v2 path (as "/a/b") in a /proc/self/cgroup text, from its "0::" line; nothing
/// when there is none (cgroup v1 only).
std::optional<std::string> CgroupPath(const std::string& proc_self_cgroup);

/// The cgroup path and those above it, innermost first, up to the root's child: "/a/b" gives
/// "/a/b" and "/a". The root itself has no cpu.max.
std::vector<std::string> CgroupAndAncestors(const std::string& path);

/// affinity CPUs, lowered to the smallest quota of cpu_max_texts rounded up; 1 at least.
int CpusWithin(int affinity, const std::vector<std::string>& cpu_max_texts);

/// The CPUs this process may use, from its affinity mask and the cgroup files under
/// /sys/fs/cgroup, as when first asked.
int UsableCpus();

#endif  // VIDEO_USABLE_CPUS_H_
