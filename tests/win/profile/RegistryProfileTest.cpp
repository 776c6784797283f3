// The registry profile on its own: where its keys are, what a read of a
// missing or mistyped value gives, and that keys removed behind its back
// come again at the next access.
#include <gtest/gtest.h>

#include <string>

#include "framework/win/CRegistryProfile.h"
#include "tests/win/profile/ProfileTestSupport.h"

namespace {

const char kCompany[] = "korvex registry profile tests";
const char kApp[] = "profile";
const std::string kCompanyKey = std::string("Software\\") + kCompany;
const std::string kAppKey = kCompanyKey + "\\" + kApp;

using Values = std::map<std::string, std::string>;

// The company key is this file's own, so it can be deleted whole: before each test for what a
// broken-off run left, and after it to leave nothing.
class RegistryProfile : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteTree(HKEY_CURRENT_USER, kCompanyKey);
        m_profile.Select(kCompany, kApp);
    }
    void TearDown() override { DeleteTree(HKEY_CURRENT_USER, kCompanyKey); }
    CRegistryProfile m_profile;
};

TEST_F(RegistryProfile, ReadsGiveTheDefaultForMissingOrMistypedValues) {
    // Stored with the plain calls, so the profile reads values it did not write itself.
    SetString(HKEY_CURRENT_USER, kAppKey + "\\S", "text", "hello");
    SetDword(HKEY_CURRENT_USER, kAppKey + "\\S", "number", 7);
    struct Row { const char* entry; const char* text; UINT number; };
    // Neither type is converted: "number" holds 7 but GetString gives "default", and "text" makes
    // GetInt give its 99.
    const Row rows[] = {
        {"text", "hello", 99},
        {"number", "default", 7},
        {"missing", "default", 99},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        EXPECT_STREQ(m_profile.GetString("S", row.entry, "default"), row.text);
        EXPECT_EQ(m_profile.GetInt("S", row.entry, 99), row.number);
    }
    // A read made the section it looked in.
    EXPECT_STREQ(m_profile.GetString("Other", "x", "d"), "d");
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kAppKey + "\\Other"));
}

TEST_F(RegistryProfile, WritesComeAgainAfterTheKeysWereRemoved) {
    ASSERT_TRUE(m_profile.WriteString("S", "a", "1"));
    ASSERT_TRUE(m_profile.WriteInt("S", "b", 2));
    EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, kAppKey + "\\S"),
              (Values{{"a", "1"}, {"b", "dword:2"}}));
    EXPECT_TRUE(m_profile.WriteString("S", "a", nullptr));  // deleted
    EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, kAppKey + "\\S"), (Values{{"b", "dword:2"}}));

    // The company key goes too, so the next write has to make each level of the path again. Only
    // "a" returns; "b" is not remembered.
    DeleteTree(HKEY_CURRENT_USER, kCompanyKey);
    ASSERT_TRUE(m_profile.WriteString("S", "a", "again"));
    EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, kAppKey + "\\S"), (Values{{"a", "again"}}));
}

TEST_F(RegistryProfile, DeletingASectionOrTheProfileTakesWhatIsBelow) {
    SetString(HKEY_CURRENT_USER, kAppKey + "\\S\\Deep\\Deeper", "x", "y");
    SetString(HKEY_CURRENT_USER, kAppKey + "\\T", "kept", "yes");
    // "S" has no values of its own, only two levels of keys below it, and all of them must go with
    // it.
    EXPECT_TRUE(m_profile.DeleteSection("S"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kAppKey + "\\S"));
    EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, kAppKey + "\\T"), (Values{{"kept", "yes"}}));

    // Another program's profile keeps the company key.
    SetString(HKEY_CURRENT_USER, kCompanyKey + "\\other", "v", "w");
    m_profile.Delete();
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kAppKey));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kCompanyKey + "\\other"));
    // With "other" gone, the app key is the last one under the company key, so the second Delete
    // removes both.
    DeleteTree(HKEY_CURRENT_USER, kCompanyKey + "\\other");
    SetString(HKEY_CURRENT_USER, kAppKey, "v", "w");
    m_profile.Delete();
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kCompanyKey));
}

// Uses TEST, not the fixture, because SetUp would call Select. Without a selection, reads still
// give the caller's default and a write reports failure through its result.
TEST(RegistryProfileUnselected, HasNoKeysAndWritesNothing) {
    CRegistryProfile none;
    EXPECT_FALSE(none.IsSelected());
    EXPECT_FALSE(none.OpenAppKey());
    EXPECT_FALSE(none.WriteString("S", "a", "1"));
    EXPECT_STREQ(none.GetString("S", "a", "d"), "d");
    none.Delete();  // nothing to delete, no harm
}

}  // namespace
