#include "video/usable_cpus.h"

#include <gtest/gtest.h>
#include <sched.h>

TEST(QuotaCpus, ReadsQuotaOverPeriod) {
  const struct {
    const char* text;
    std::optional<double> cpus;
  } cases[] = {
      {"200000 100000\n", 2.0},       {"150000 100000\n", 1.5},     {"50000 100000", 0.5},
      {"max 100000\n", std::nullopt}, {"", std::nullopt},           {"100000\n", std::nullopt},
      {"abc 100000\n", std::nullopt}, {"0 100000\n", std::nullopt}, {"100000 0\n", std::nullopt},
      {"-5 100000\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotaCpus(c.text), c.cpus) << c.text;
}

TEST(CgroupPath, TakesTheUnifiedHierarchysLine) {
  EXPECT_EQ(CgroupPath("0::/system.slice/slurmstepd.scope/job_42/step_0/user/task_0\n"),
            "/system.slice/slurmstepd.scope/job_42/step_0/user/task_0");
  EXPECT_EQ(CgroupPath("12:cpu,cpuacct:/docker/ab\n0::/\n"), "/");
  EXPECT_EQ(CgroupPath("12:cpu,cpuacct:/docker/ab\n4:memory:/x\n"), std::nullopt);
  EXPECT_EQ(CgroupPath(""), std::nullopt);
}

TEST(CgroupAndAncestors, ListsInnermostFirstWithoutTheRoot) {
  EXPECT_EQ(CgroupAndAncestors("/a/b/c"), (std::vector<std::string>{"/a/b/c", "/a/b", "/a"}));
  EXPECT_EQ(CgroupAndAncestors("/a"), std::vector<std::string>{"/a"});
  EXPECT_TRUE(CgroupAndAncestors("/").empty());
  EXPECT_TRUE(CgroupAndAncestors("").empty());
}

TEST(CpusWithin, TakesTheSmallestQuotaRoundedUpWithinTheAffinity) {
  const struct {
    int affinity;
    std::vector<std::string> quotas;
    int cpus;
  } cases[] = {
      {64, {}, 64},
      {64, {"max 100000\n"}, 64},
      {64, {"200000 100000\n"}, 2},
      {64, {"max 100000\n", "150000 100000\n", "400000 100000\n"}, 2},
      {2, {"800000 100000\n"}, 2},
      {8, {"1000 100000\n"}, 1},
      {8, {"1e300 1\n"}, 8},
      {0, {}, 1},
      {4, {"", "unreadable"}, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(CpusWithin(c.affinity, c.quotas), c.cpus) << c.cpus;
}

TEST(UsableCpus, StaysWithinTheAffinityMask) {
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_GE(UsableCpus(), 1);
  EXPECT_LE(UsableCpus(), CPU_COUNT(&set));
}
