#include "RPCriticalSection.h"
#include "RPObject.h"
#include "RPTemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

struct Probe : RPObject {
  explicit Probe(int *destroyed) : destroyed_(destroyed) {}
  ~Probe() override { ++*destroyed_; }
  int *destroyed_;
};

TEST(RPObject, CountStartsAtOneAndLastReleaseDestroys) {
  int destroyed = 0;
  auto *p = new Probe(&destroyed);
  EXPECT_EQ(p->retainCount(), 1);
  p->retain();
  EXPECT_EQ(p->retainCount(), 2);
  p->release();
  EXPECT_EQ(destroyed, 0);
  p->release();
  EXPECT_EQ(destroyed, 1);
}

TEST(RPObject, CountIsThreadSafe) {
  int destroyed = 0;
  auto *p = new Probe(&destroyed);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([p] {
      for (int i = 0; i < 10000; ++i) {
        p->retain();
        p->release();
      }
    });
  for (auto &t : threads) t.join();
  EXPECT_EQ(p->retainCount(), 1);
  p->release();
  EXPECT_EQ(destroyed, 1);
}

TEST(RPPtr, AdoptRetainMoveAndReset) {
  int destroyed = 0;
  {
    auto a = rpMake<Probe>(&destroyed);
    EXPECT_EQ(a->retainCount(), 1);
    RPPtr<Probe> b = a;  // copy retains
    EXPECT_EQ(a->retainCount(), 2);
    RPPtr<RPObject> c = std::move(b);  // move to base keeps the count
    EXPECT_FALSE(b);
    EXPECT_EQ(a->retainCount(), 2);
    c = nullptr;
    EXPECT_EQ(a->retainCount(), 1);
    RPPtr<Probe> d(a.get());  // raw construction retains
    EXPECT_EQ(a->retainCount(), 2);
    Probe *raw = d.leak();
    raw->release();
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

struct Other : RPObject {};

// Pointers convert as the raw pointers do: up to a base, never down or across.
static_assert(std::is_constructible_v<RPPtr<RPObject>, const RPPtr<Probe> &>);
static_assert(std::is_constructible_v<RPPtr<RPObject>, RPPtr<Probe> &&>);
static_assert(std::is_convertible_v<RPPtr<Probe>, RPPtr<const Probe>>);
static_assert(!std::is_constructible_v<RPPtr<Probe>, const RPPtr<RPObject> &>);
static_assert(!std::is_constructible_v<RPPtr<Probe>, RPPtr<RPObject> &&>);
static_assert(!std::is_constructible_v<RPPtr<Probe>, RPPtr<Other>>);
static_assert(!std::is_constructible_v<RPPtr<Probe>, RPPtr<const Probe>>);

TEST(RPCriticalSection, ReentrantAndExclusive) {
  RPCriticalSection section;
  int counter = 0;
  {
    RPCriticalSectionLocker outer(section);
    RPCriticalSectionLocker inner(section);  // same thread enters again
    ++counter;
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        RPCriticalSectionLocker lock(section);
        ++counter;
      }
    });
  for (auto &t : threads) t.join();
  EXPECT_EQ(counter, 40001);
}

TEST(RPTemporaryFolder, PrivateAndStable) {
  const std::string &folder = RPTemporaryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(&folder, &RPTemporaryFolder());
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(RPTemporaryPath("spumux.xml"), folder + "/spumux.xml");
}

}  // namespace

#include "RPUserDefaults.h"

namespace {
TEST(RPUserDefaults, StoresValuesAndToolPaths) {
  EXPECT_EQ(RPToolPath("spumux", "/usr/bin/spumux"), "/usr/bin/spumux");
  RPUserDefaultsSetValue("Tools/spumux", "/opt/spumux");
  EXPECT_EQ(RPToolPath("spumux", "/usr/bin/spumux"), "/opt/spumux");
  RPUserDefaultsRemove("Tools/spumux");
  EXPECT_EQ(RPUserDefaultsValue("Tools/spumux", 7).toInt(), 7);
}
}  // namespace
