// The account store straight on each backend, from several stores at once as several server
// processes would hold them: one serial credited once, one nickname whatever its ASCII case, and
// the password kept out of what the servers log.
#include "AccountStore.h"
#include "Nickname.h"
#include "StoreSettings.h"
#include "TestDatabase.h"

#include <atomic>
#include <thread>
#include <vector>

namespace storetest {
namespace {

constexpr int kStores = 8;

class StoreBackendTest : public ::testing::TestWithParam<Backend> {
protected:
    StoreBackendTest() : database_(GetParam()) {}
    void SetUp() override {
        KELO_OPEN_TEST_DATABASE(database_);
        for (int i = 0; i < kStores; ++i) stores_.push_back(std::make_unique<web::AccountStore>(database_.open()));
    }

    // Runs `work(store)` on every store at once, each on its own thread.
    template <typename Work>
    void together(Work work) {
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kStores; ++i) {
            threads.emplace_back([&, i] {
                ready.fetch_add(1);
                while (ready.load() < kStores) std::this_thread::yield();
                work(i, *stores_[i]);
            });
        }
        for (auto& t : threads) t.join();
    }

    TestDatabase database_;
    std::vector<std::unique_ptr<web::AccountStore>> stores_;
};

TEST_P(StoreBackendTest, ConcurrentReportsOfOneSerialFromSeveralStoresAreCreditedOnce) {
    auto account = stores_[0]->registerNickname("racer");
    ASSERT_TRUE(account.created);
    for (int round = 1; round <= 3; ++round) {
        std::atomic<int> credited{0}, refused{0};
        together([&](int i, web::AccountStore& store) {
            // Each with a signature of its own: only the serial can keep them from all counting.
            auto r = store.reportMatch(account.key, round, true, 1, 0, "sig-" + std::to_string(round) + "-" + std::to_string(i));
            (r.result == web::Change::Done ? credited : refused).fetch_add(1);
        });
        EXPECT_EQ(credited.load(), 1) << "round " << round;
        EXPECT_EQ(refused.load(), kStores - 1) << "round " << round;
    }
    auto profile = stores_[kStores - 1]->findByKey(account.key);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->resultSerial, 4);
    EXPECT_EQ(profile->coins, 3000 + 3 * 45);
    EXPECT_EQ(database_.number("SELECT COUNT(*) FROM accepted_signatures"), 3);
}

TEST_P(StoreBackendTest, ConcurrentRegistrationsOfOneNameInDifferentAsciiCaseMakeOneAccount) {
    const char* spellings[kStores] = {"Kelo", "kelo", "KELO", "kElO", "KeLo", "keLO", "KELo", "kelO"};
    std::atomic<int> created{0};
    together([&](int i, web::AccountStore& store) {
        if (store.registerNickname(spellings[i]).created) created.fetch_add(1);
    });
    EXPECT_EQ(created.load(), 1);
    EXPECT_EQ(database_.number("SELECT COUNT(*) FROM accounts"), 1);
}

TEST_P(StoreBackendTest, OnlyAsciiLettersAreFoldedWhenNicknamesAreCompared) {
    // The test databases collate by C.UTF-8, where lower() would fold these pairs too.
    const std::pair<const char*, const char*> distinct[] = {
        {"\xc3\x89" "cole", "\xc3\xa9" "cole"},            // É / é
        {"\xce\xa3\xce\xa3", "\xcf\x83\xcf\x83"},          // ΣΣ / σσ
        {"\xd0\x96\xd0\x96", "\xd0\xb6\xd0\xb6"},          // ЖЖ / жж
        {"\xef\xbc\xa1\xef\xbc\xa1", "\xef\xbd\x81\xef\xbd\x81"},  // fullwidth ＡＡ / ａａ
    };
    for (auto [upper, lower] : distinct) {
        ASSERT_TRUE(web::nicknameAcceptable(upper) && web::nicknameAcceptable(lower)) << upper;
        EXPECT_TRUE(stores_[0]->registerNickname(upper).created) << upper;
        EXPECT_TRUE(stores_[1]->registerNickname(lower).created) << lower << " is another name than " << upper;
    }
    EXPECT_TRUE(stores_[0]->registerNickname("\xc3\xa9" "A").created);
    EXPECT_FALSE(stores_[1]->registerNickname("\xc3\xa9" "a").created) << "the ASCII letter still folds";
}

TEST_P(StoreBackendTest, AStoreOpenedAgainFindsTheSchemaAtVersionTwo) {
    auto account = stores_[0]->registerNickname("kept");
    stores_.clear();
    web::AccountStore again(database_.open());
    EXPECT_TRUE(again.findByKey(account.key));
    const char* version = GetParam() == Backend::Sqlite ? "PRAGMA user_version" : "SELECT version FROM schema_version";
    EXPECT_EQ(database_.number(version), web::kSchemaVersion);
    if (GetParam() == Backend::Postgres) {
        EXPECT_EQ(database_.number("SELECT COUNT(*) FROM schema_version"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreBackendTest, kBackends, backendName);

TEST(StoreSettingsTest, ThePasswordIsMaskedWhereverTheUrlCarriesIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://kelo:s3cr%40t@db.example:5432/kelo", "postgresql://kelo:***@db.example:5432/kelo"},
        {"postgresql://kelo:p@ss@db/kelo", "postgresql://kelo:***@db/kelo"},
        {"postgresql://kelo@db/kelo", "postgresql://kelo@db/kelo"},
        {"postgresql://db/kelo?user=kelo&password=hunter2&sslmode=require",
         "postgresql://db/kelo?user=kelo&password=***&sslmode=require"},
        {"postgres://u:pw@/kelo?host=/run/postgresql&password=again", "postgres://u:***@/kelo?host=/run/postgresql&password=***"},
        {"postgresql://host:5432/db", "postgresql://host:5432/db"},
    };
    for (auto [url, masked] : cases) EXPECT_EQ(web::maskPassword(url), masked) << url;
}

}  // namespace
}  // namespace storetest
