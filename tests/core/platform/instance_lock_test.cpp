#include "core/platform/instance_lock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tickvane {
namespace {

using test::TempDir;

// The lock is per process, so a second holder is a forked child; it reports by exit status.
int TryInChild(const std::filesystem::path& folder)
{
    const pid_t child = fork();
    if (child == 0) {
        InstanceLock lock;
        _exit(lock.Acquire(folder) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLock, OneHolderPerFolderUntilReleased)
{
    TempDir dir;
    EXPECT_EQ(TryInChild(dir.Path()), 0);
    {
        InstanceLock lock;
        ASSERT_TRUE(lock.Acquire(dir.Path()));
        EXPECT_TRUE(lock.Held());
        EXPECT_EQ(TryInChild(dir.Path()), 1);
    }
    EXPECT_EQ(TryInChild(dir.Path()), 0);
}

TEST(InstanceLock, AnUnusableFolderRefuses)
{
    TempDir dir;
    InstanceLock lock;
    EXPECT_FALSE(lock.Acquire(dir / "missing"));
    EXPECT_FALSE(lock.Held());
}

} // namespace
} // namespace tickvane
