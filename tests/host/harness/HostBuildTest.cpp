// The host test build is what the other host tests rely on: every host
// test runs with the address sanitizer compiled in.
#include <gtest/gtest.h>


TEST(HostBuild, RunsUnderAddressSanitizer)
{
#if defined(__SANITIZE_ADDRESS__)
    SUCCEED();
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    SUCCEED();
#else
    FAIL() << "built without -fsanitize=address";
#endif
#else
    FAIL() << "built without -fsanitize=address";
#endif
}
