#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <system_error>

#include "Support/TempDir.h"
#include "Tavorine/Core/Containers/LockFreeQueue.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Core/Errors.h"
#include "Tavorine/Core/Version/VersionUtil.h"

using namespace Tavorine;

namespace {

// Runs `f`, which must throw E, and checks the error is one of the family with the same text.
template <class E>
void ExpectFamily(const std::function<void()>& f, const char* what) {
  try {
    f();
    ADD_FAILURE() << what << ": nothing thrown";
  } catch (const E& e) {
    const auto* member = dynamic_cast<const Error*>(&e);
    ASSERT_NE(member, nullptr) << what << ": not of the family";
    EXPECT_STREQ(member->what(), e.what()) << what;
    EXPECT_NE(std::string(e.what()), "") << what;
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": another type: " << e.what();
  }
}

}  // namespace

// The framework's edges raise the family, caught both as it and as the standard type each stood
// for before (which callers such as the client's option parser catch).
TEST(Errors, EdgesRaiseTheFamilyUnderTheirStandardTypes) {
  testsupport::TempDir dir;
  ExpectFamily<std::invalid_argument>([] { LockFreeQueue<int> q(31); }, "queue capacity");
  ExpectFamily<std::system_error>([&] { FileScrambler::EncryptFile(dir / "missing"); }, "missing file");
  ExpectFamily<std::runtime_error>([] { VersionUtil::GetVersionNumber("1.x.3"); }, "version text");

  try {
    FileScrambler::EncryptFile(dir / "missing");
  } catch (const FileError& e) {
    EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
  }
  // One handler for the whole family.
  int caught = 0;
  for (const auto& f : std::initializer_list<std::function<void()>>{
           [] { LockFreeQueue<int> q(-1); }, [] { VersionUtil::GetVersionNumber("a"); }}) {
    try {
      f();
    } catch (const Error&) {
      ++caught;
    }
  }
  EXPECT_EQ(caught, 2);
}
