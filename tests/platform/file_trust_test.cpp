/*
 * Feeds numeric owners, modes and user ids to trust_of and way_trust_of and compares the verdicts,
 * without touching the file system. The first function sees a single entry; the second sees a
 * folder together with the owner of the entry that follows it, which lets it make an exception for
 * sticky folders. A row that breaks both rules expects other_owner, so the owner has to be looked
 * at before the write bits.
 */
#include <gtest/gtest.h>

#include "platform/file_trust.h"

namespace velto::platform {
namespace {

struct TrustCase {
  const char* name;
  unsigned owner;
  // File type and permission bits together, as stat gives them: 0100000 marks a regular file,
  // 040000 a folder and 01000 the sticky bit.
  unsigned mode;
  unsigned me;
  Trust trust;
};

void PrintTo(const TrustCase& c, std::ostream* os) { *os << c.name; }

class TrustOf : public testing::TestWithParam<TrustCase> {};

TEST_P(TrustOf, OwnerThenWriteRights) {
  EXPECT_EQ(trust_of(GetParam().owner, GetParam().mode, GetParam().me), GetParam().trust);
}

// other_owner_and_writable fixes the order of the checks: mode 0666 alone would give
// writable_by_others, but owner 1001 is reported instead. For a single entry the sticky bit
// changes nothing, so 041777 is refused even to its own owner.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrustOf,
    testing::Values(TrustCase{"own_private_file", 1000, 0100600, 1000, Trust::trusted},
                    TrustCase{"own_readable_by_all", 1000, 0100644, 1000, Trust::trusted},
                    TrustCase{"own_private_folder", 1000, 040700, 1000, Trust::trusted},
                    TrustCase{"group_writable", 1000, 0100660, 1000, Trust::writable_by_others},
                    TrustCase{"others_writable", 1000, 0100602, 1000, Trust::writable_by_others},
                    TrustCase{"sticky_shared_folder", 1000, 041777, 1000, Trust::writable_by_others},
                    TrustCase{"other_owner_private", 1001, 0100600, 1000, Trust::other_owner},
                    TrustCase{"other_owner_and_writable", 1001, 0100666, 1000, Trust::other_owner},
                    TrustCase{"roots_folder", 0, 040755, 1000, Trust::trusted},
                    TrustCase{"roots_writable_folder", 0, 040777, 1000, Trust::writable_by_others},
                    TrustCase{"root_runs_a_users_file", 1000, 0100600, 0, Trust::other_owner},
                    TrustCase{"root_runs_its_own", 0, 0100600, 0, Trust::trusted}),
    [](const testing::TestParamInfo<TrustCase>& info) { return std::string(info.param.name); });

struct WayRightsCase {
  const char* name;
  unsigned owner;
  unsigned mode;
  unsigned entry_owner;  // of the next entry on the way; the user is 1000
  Trust trust;
};

void PrintTo(const WayRightsCase& c, std::ostream* os) { *os << c.name; }

class WayTrustOf : public testing::TestWithParam<WayRightsCase> {};

// Only a sticky folder forgives others' write right, and only for an entry
// of the user's own, which nobody else may rename or remove there.
TEST_P(WayTrustOf, StickyFolderHoldsTheUsersOwnEntry) {
  // User 1000 is constant, so a row varies only the folder's owner, its mode and the next entry's
  // owner.
  EXPECT_EQ(way_trust_of(GetParam().owner, GetParam().mode, 1000, GetParam().entry_owner), GetParam().trust);
}

// own_sticky_group_writable and writable_by_all_not_sticky show that the bit 01000 makes the
// difference: 041770 passes and 040777 does not. It cannot make up for a foreign owner, as
// anothers_sticky_folder shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, WayTrustOf,
    testing::Values(WayRightsCase{"roots_tmp_own_entry", 0, 041777, 1000, Trust::trusted},
                    WayRightsCase{"roots_tmp_roots_entry", 0, 041777, 0, Trust::writable_by_others},
                    WayRightsCase{"roots_tmp_anothers_entry", 0, 041777, 1001, Trust::writable_by_others},
                    WayRightsCase{"own_sticky_group_writable", 1000, 041770, 1000, Trust::trusted},
                    WayRightsCase{"writable_by_all_not_sticky", 1000, 040777, 1000, Trust::writable_by_others},
                    WayRightsCase{"anothers_sticky_folder", 1001, 041777, 1000, Trust::other_owner},
                    WayRightsCase{"private_folder", 1000, 040755, 1001, Trust::trusted}),
    [](const testing::TestParamInfo<WayRightsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto::platform
