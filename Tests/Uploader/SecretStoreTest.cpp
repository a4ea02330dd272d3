/*
 * Drives the write and read of access tokens through SocialNetServiceCommon against the desktop's
 * secret service, and checks that the token text shows up neither on stderr nor in a file below
 * the home folder. The first test does its work in a session with an unlocked keyring, where it
 * checks the stored item with secret-tool as well. The second points the bus address at a path
 * that does not exist and expects both directions to report KeyChainError. Both capture stderr
 * around the calls and search it afterwards.
 */
#include "Plugins/social-nets-uploader/SocialNetServiceCommon.h"

#include "Core/Linux/CSecretStore.h"
#include "Tests/Uploader/UploadFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace zelkcore;
using quillotest::commandOutput;

namespace {

// True when some file below `folder` holds `text`.
bool anyFileHolds(const std::filesystem::path& folder, const std::string& text) {
    // Other tests make and remove files below the same home meanwhile: an entry that goes while
    // the walk passes is skipped, never an error.
    std::error_code error;
    // A folder that can't be opened sets `error` instead of throwing, so the loop body does not
    // run and the answer is false.
    auto entry = std::filesystem::recursive_directory_iterator(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (const std::filesystem::recursive_directory_iterator end; !error && entry != end; entry.increment(error)) {
        // The type query gets an error variable of its own: a failure here skips this entry and
        // leaves the loop's condition alone.
        std::error_code ignored;
        if (!entry->is_regular_file(ignored))
            continue;
        // A file that can't be opened adds nothing to `bytes`, so it counts as not holding the
        // text.
        std::ifstream in(entry->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (bytes.str().find(text) != std::string::npos)
            return true;
    }
    return false;
}

const char kToken[] = "ya29.token-that-must-stay-secret";

} // namespace

// The tokens' round trip through a keyring of its own: this test runs itself again inside a new
// session bus with an unlocked keyring, where the body below does the work.
TEST(SecretStoreTest, TokensGoToTheSecretServiceAndNowhereElse) {
    // Outside such a session this process only starts the inner run and hands over its result. The
    // filter has to keep matching this suite's name.
    if (!quillotest::inKeyringSession())
        return quillotest::runInKeyringSession("SecretStoreTest.*");
    // The process id keeps the items of runs at the same time apart: process 4321 uses
    // "QuilloTest4321".
    const std::string app = "QuilloTest" + std::to_string(::getpid());
    // The start value is not empty, so the check below can tell that a failed read leaves the
    // caller's string alone.
    std::string token = "unchanged";
    testing::internal::CaptureStderr();
    const ShareError missing = SocialNetServiceCommon::readAccessTokenFromKeychain(app, "YouTube access token", token);
    EXPECT_EQ(missing.code, ShareError::KeyChainError);
    EXPECT_EQ(token, "unchanged");

    ASSERT_EQ(SocialNetServiceCommon::writeAccessTokenToKeychain(app, "YouTube access token", "first").code,
              ShareError::Success);
    // The second write under the same account must replace "first", not add an item beside it.
    ASSERT_EQ(SocialNetServiceCommon::writeAccessTokenToKeychain(app, "YouTube access token", kToken).code,
              ShareError::Success);
    ASSERT_EQ(SocialNetServiceCommon::readAccessTokenFromKeychain(app, "YouTube access token", token).code,
              ShareError::Success);
    EXPECT_EQ(token, kToken);
    ASSERT_EQ(SocialNetServiceCommon::writeAccessTokenToKeychain(app, "Twitter access token secret", "").code,
              ShareError::Success);
    // An empty token is a stored value, unlike a missing item: the read succeeds and must
    // overwrite this "x" with "".
    token = "x";
    ASSERT_EQ(SocialNetServiceCommon::readAccessTokenFromKeychain(app, "Twitter access token secret", token).code,
              ShareError::Success);
    EXPECT_EQ(token, "");
    const std::string log = testing::internal::GetCapturedStderr();

    // The desktop's own tool finds the item by the same attributes: one item, rewritten in place.
    EXPECT_EQ(commandOutput("secret-tool lookup service '" + app + "' account 'YouTube access token'"), kToken);
    // Both output streams are taken, so the attribute lines are found whichever one the tool
    // prints them on.
    const std::string items = commandOutput("secret-tool search --all service '" + app + "' 2>&1");
    EXPECT_NE(items.find("attribute.account = YouTube access token"), std::string::npos) << items;
    EXPECT_EQ(items.find("first"), std::string::npos) << items;

    EXPECT_EQ(log.find(kToken), std::string::npos) << log;
    const char* home = std::getenv("HOME");
    ASSERT_TRUE(home);
    EXPECT_FALSE(anyFileHolds(home, kToken)) << "the token is in a file below " << home;
    std::string error;
    EXPECT_TRUE(CSecretStore::clear(app, "YouTube access token", error)) << error;
    EXPECT_TRUE(CSecretStore::clear(app, "Twitter access token secret", error)) << error;
}

TEST(SecretStoreWithoutBusTest, FailsClearlyAndKeepsTheTokenOutOfFiles) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // The value is copied because setenv may invalidate what getenv returned. Later `bus` serves
    // only to tell whether the variable was set at all.
    const std::string saved = bus ? bus : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillo-test-bus", 1);
    testing::internal::CaptureStderr();
    const ShareError written = SocialNetServiceCommon::writeAccessTokenToKeychain("QuilloNoBus", "Facebook access token", kToken);
    std::string token;
    const ShareError read = SocialNetServiceCommon::readAccessTokenFromKeychain("QuilloNoBus", "Facebook access token", token);
    const std::string log = testing::internal::GetCapturedStderr();
    // The environment is restored before the first check, and an unset variable becomes unset
    // again rather than empty.
    if (bus)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(written.code, ShareError::KeyChainError);
    EXPECT_EQ(read.code, ShareError::KeyChainError);
    EXPECT_EQ(token, "");
    EXPECT_EQ(log.find(kToken), std::string::npos) << log;
    EXPECT_FALSE(anyFileHolds(std::getenv("HOME"), kToken));
}
