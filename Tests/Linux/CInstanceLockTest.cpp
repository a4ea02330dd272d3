/*
 * Several holders can have the lock at once, and each can ask whether there are others. The tests
 * check this between two objects of one process, between two processes, and for a path that cannot
 * be opened.
 */
#include "Core/Linux/CInstanceLock.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using zelkcore::CInstanceLock;

TEST(CInstanceLock, holdersSeeEachOtherButNeverThemselves) {
    quillotest::TemporaryFolder folder;
    // Nothing here creates "nested", so acquiring has to cope with the missing folder.
    const std::string path = (folder.path() / "nested" / "Instance.lock").string();
    CInstanceLock first(path);
    CInstanceLock second(path);
    EXPECT_FALSE(first.isHeldByOthers());

    ASSERT_TRUE(first.acquire());
    EXPECT_FALSE(first.isHeldByOthers());
    EXPECT_TRUE(second.isHeldByOthers());

    ASSERT_TRUE(second.acquire());
    EXPECT_TRUE(first.isHeldByOthers());
    second.release();
    EXPECT_FALSE(first.isHeldByOthers());
    first.release();
    EXPECT_FALSE(second.isHeldByOthers());
}

TEST(CInstanceLock, anotherProcessCountsAndItsEndFreesTheFile) {
    quillotest::TemporaryFolder folder;
    const std::string path = (folder.path() / "Instance.lock").string();
    // The child reports over the first pipe that it has the lock, and stays alive holding it until
    // a byte arrives on the second.
    int ready[2], finish[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(finish), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CInstanceLock lock(path);
        const char ok = lock.acquire() ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        char done;
        (void)!read(finish[0], &done, 1);
        // Ends the child without running destructors, so the lock is freed by the end of the
        // process alone.
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    CInstanceLock mine(path);
    ASSERT_TRUE(mine.acquire());
    EXPECT_TRUE(mine.isHeldByOthers());

    (void)!write(finish[1], "x", 1);
    int status = 0;
    // Only once the child has been reaped is its lock sure to be gone.
    waitpid(child, &status, 0);
    EXPECT_FALSE(mine.isHeldByOthers());
    for (int fd : {ready[0], ready[1], finish[0], finish[1]})
        close(fd);
}

TEST(CInstanceLock, aFileThatCannotBeOpenedCountsAsAnotherInstance) {
    CInstanceLock lock("/proc/self/no-such-folder/Instance.lock");
    EXPECT_FALSE(lock.acquire());
    EXPECT_TRUE(lock.isHeldByOthers());
}

} // namespace
