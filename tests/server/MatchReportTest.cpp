// The report after a match against the computer: rewards, level bonus, level-ups and the serial.
#include "WebServiceHarness.h"

namespace webtest {
namespace {

using MatchReportTest = StoreTest;

// Match report reply fields.
enum { kReplySerial = 1, kReplyLevel, kReplyExp, kReplyCoins, kChainCoins, kChainExp, kFinalCoins, kFinalExp };

// The level bonus is taken on the amount that already includes the chain, and fractions are
// dropped. Level 10, win, stage 12, chain 5: 40 + 60 + 50 = 150 coins, plus 10% is 165; 10 + 24 +
// 10 = 44 exp, plus 20% (8.8, so 8) is 52. At level 1, 1% of 85 coins adds nothing.
TEST_P(MatchReportTest, RewardsFollowTheStageChainAndLevel) {
    struct Case {
        int level, res, stage, mc;
        int chainCoins, chainExp, finalCoins, finalExp;
    };
    // Base win 40 + 5·stage coins, 10 + 2·stage exp; loss 10 + 2·stage, 4 + stage. Chain bonus
    // 10·mc coins on a win, 4·mc on a loss, 2·mc exp. Level bonus level % coins, 2·level % exp.
    const Case cases[] = {
        {1, 1, 3, 3, 85, 22, 85, 22},
        {1, 2, 3, 3, 28, 13, 28, 13},
        {10, 1, 12, 5, 150, 44, 165, 52},
        {10, 2, 1, 0, 12, 5, 13, 6},
        {50, 1, 12, 36, 460, 106, 690, 212},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh account for each row, so that serial 1 is unused and the balance starts at 3000.
        Account a = registerAccount("player" + std::to_string(n++));
        setColumn(a, "level", c.level);
        Reply r = client().report(a, 1, c.res, c.stage, c.mc);
        ASSERT_EQ(r.code, 5) << "level " << c.level << " stage " << c.stage;
        // The eight fields of the enum plus the one at index 0, which is why the enum starts at 1.
        ASSERT_EQ(r.fields.size(), 9u);
        EXPECT_EQ(r.number(kChainCoins), c.chainCoins);
        EXPECT_EQ(r.number(kChainExp), c.chainExp);
        EXPECT_EQ(r.number(kFinalCoins), c.finalCoins);
        EXPECT_EQ(r.number(kFinalExp), c.finalExp);
        // The result panel takes the chain bonus back off to show the base amounts.
        long long baseCoins = r.number(kChainCoins) - (c.res == 1 ? 10 : 4) * c.mc;
        long long baseExp = r.number(kChainExp) - 2 * c.mc;
        EXPECT_EQ(baseCoins, c.res == 1 ? 40 + 5 * c.stage : 10 + 2 * c.stage);
        EXPECT_EQ(baseExp, c.res == 1 ? 10 + 2 * c.stage : 4 + c.stage);
        EXPECT_EQ(r.number(kReplyCoins), 3000 + c.finalCoins) << "the balance includes the final coins";
        // Asks again in a separate request, so the stored profile is checked and not only the
        // reply to the report.
        Reply info = client().userInfo(a);
        EXPECT_EQ(info.number(kCoins), 3000 + c.finalCoins);
        EXPECT_EQ(info.number(kLevel), r.number(kReplyLevel));
        EXPECT_EQ(info.number(kExp), r.number(kReplyExp));
    }
}

// Level n completes at n·50 + 50 exp, so 100 for level 1 and 150 for level 2. What is left over
// carries into the next level: 90 + 22 = 112 gives level 2 with 12.
TEST_P(MatchReportTest, ExperienceRaisesLevelsAtLevelTimes50Plus50) {
    Account a = registerAccount("climber");
    setColumn(a, "exp", 90);  // level 1 completes at 100
    Reply r = client().report(a, 1, 1, 3, 3);  // +22 exp
    ASSERT_EQ(r.code, 5);
    EXPECT_EQ(r.number(kReplyLevel), 2);
    EXPECT_EQ(r.number(kReplyExp), 12);

    Account b = registerAccount("leaper");
    setColumn(b, "exp", 99);
    setColumn(b, "level", 1);
    Reply big = client().report(b, 1, 1, 12, 36);  // +108 exp at level 1: 34 + 72 = 106, bonus 2
    ASSERT_EQ(big.code, 5);
    EXPECT_EQ(big.number(kFinalExp), 108);
    EXPECT_EQ(big.number(kReplyLevel), 2) << "99 + 108 = 207: level 1 takes 100, level 2 needs 150";
    EXPECT_EQ(big.number(kReplyExp), 107);
}

// A report counts only under the exact serial the account currently holds. Both a used one and one
// ahead of it are refused, and neither refusal moves the coins or the serial.
TEST_P(MatchReportTest, EachSerialCountsOnceAndTheReplyCarriesTheNext) {
    Account a = registerAccount("serial");
    Reply first = client().report(a, 1, 1, 1, 0);
    ASSERT_EQ(first.code, 5);
    long long next = first.number(kReplySerial);
    EXPECT_NE(next, 1);
    long long coins = first.number(kReplyCoins);

    EXPECT_EQ(client().report(a, 1, 1, 1, 0).code, 4) << "a replayed report";
    EXPECT_EQ(client().report(a, next + 1, 1, 1, 0).code, 4) << "a serial not issued yet";
    Reply info = client().userInfo(a);
    EXPECT_EQ(info.number(kCoins), coins);
    EXPECT_EQ(info.number(kSerial), next) << "the profile hands out the serial for the next report";

    // A loss uses up its serial just as a win does.
    Reply second = client().report(a, next, 2, 1, 0);
    ASSERT_EQ(second.code, 5);
    EXPECT_NE(second.number(kReplySerial), next);
}

// 2147483647 is the largest signed 32-bit value, so adding one would overflow. The sequence goes
// back to 1 and not 0, because 0 is refused as a serial. The second report shows that 1 really is
// accepted again.
TEST_P(MatchReportTest, TheLastSerialIsFollowedByTheFirst) {
    Account a = registerAccount("wrapper");
    setColumn(a, "result_serial", 2147483647);
    Reply r = client().report(a, 2147483647, 1, 1, 0);
    ASSERT_EQ(r.code, 5);
    EXPECT_EQ(r.number(kReplySerial), 1);
    EXPECT_EQ(client().report(a, 1, 1, 1, 0).code, 5);
}

// Each row goes just past one limit: outcome 1 or 2, stage 1 to 12, chain at most 36.
TEST_P(MatchReportTest, ImpossibleReportsAreRefusedAndKeepTheSerial) {
    Account a = registerAccount("honest");
    const std::tuple<int, int, int, const char*> cases[] = {
        {3, 1, 0, "outcome neither win nor loss"},
        {1, 0, 0, "stage 0"},
        {1, 13, 0, "stage 13"},
        {1, 1, 37, "a chain longer than the well allows"},
    };
    for (auto [res, stage, mc, what] : cases) EXPECT_EQ(client().report(a, 1, res, stage, mc).code, 4) << what;
    EXPECT_EQ(client().userInfo(a).number(kCoins), 3000);
    // Stage 12 with chain 36 sits exactly on both upper limits and must pass. It also uses serial
    // 1, which the refusals had to leave alone.
    EXPECT_EQ(client().report(a, 1, 1, 12, 36).code, 5) << "serial 1 is still unused";
}

TEST_P(MatchReportTest, NumbersMustBeWrittenInPlainDecimal) {
    Account a = registerAccount("decimal");
    // Signed exactly as sent, but not the decimal form of a number.
    for (const char* sn : {"01", "+1", "1.0", " 1", "-1", "99999999999"}) {
        // The signature covers the values joined as text, followed by the key. Signing the odd
        // spelling itself makes sure the refusal is due to the number's form and not to a bad
        // signature.
        std::string values = std::string(sn) + "1" + "1" + "0" + a.key;
        // Percent-encoding matters for "+1" and " 1": a bare plus in a query string is commonly
        // read as a space, so the server would see another value than the one signed.
        Reply r = client().get("/app/kelo/usersingle.php?sn=" + percentEncode(sn) + "&res=1&lv=1&mc=0&key=" + a.key +
                               "&enc=" + signature("usersingle", values));
        // A malformed number is a bad request, 400. A well-formed number out of range gets 200
        // with code 4, as the range test below checks.
        EXPECT_EQ(r.status, 400) << "sn \"" << sn << "\"";
        EXPECT_EQ(r.code, 4) << "sn \"" << sn << "\"";
    }
    EXPECT_EQ(client().report(a, 1, 1, 1, 0).code, 5);
}

TEST_P(MatchReportTest, ASignatureIsGoodForOneAcceptedReportEvenWhenItsValuesAreSplitAnotherWay) {
    Account a = registerAccount("replayer");
    setColumn(a, "result_serial", 5);
    // "5" "1" "12" "3" and "51" "1" "2" "3" are one signed text: 5112 3.
    std::string signed51123 = signature("usersingle", std::string("51123") + a.key);
    // The outcome, chain, key and signature stay fixed, so the only thing that differs between the
    // two calls is where the digits are split between sn and lv.
    auto send = [&](const char* sn, const char* lv) {
        return client().get(std::string("/app/kelo/usersingle.php?sn=") + sn + "&res=1&lv=" + lv + "&mc=3&key=" +
                            a.key + "&enc=" + signed51123);
    };
    ASSERT_EQ(send("5", "12").code, 5);
    long long coins = client().userInfo(a).number(kCoins);
    // Makes 51 the serial the account expects. With the serial, the ranges and the signed text all
    // fitting, only the earlier use of this signature is left as a reason to refuse.
    setColumn(a, "result_serial", 51);
    Reply replay = send("51", "2");
    EXPECT_EQ(replay.status, 200);
    EXPECT_EQ(replay.code, 4);
    EXPECT_EQ(client().userInfo(a).number(kCoins), coins) << "the re-split report credited nothing";
    EXPECT_EQ(client().userInfo(a).number(kSerial), 51) << "and used no serial";
    EXPECT_EQ(client().report(a, 51, 2, 4, 0).code, 5) << "the account's next real report still counts";
}

// Each row breaks one limit and keeps the other values valid: the outcome above and below its
// range, the stage above and below, a chain of 37, and serial 0. The values are kept as text
// because they go into the address as they are.
TEST_P(MatchReportTest, ValuesOutOfRangeAreRefusedBeforeTheSignatureIsChecked) {
    Account a = registerAccount("ranges");
    const struct {
        const char *sn, *res, *lv, *mc;
    } cases[] = {{"1", "3", "1", "0"}, {"1", "0", "1", "0"}, {"1", "1", "13", "0"}, {"1", "1", "0", "0"},
                 {"1", "1", "1", "37"}, {"0", "1", "1", "0"}};
    for (const auto& c : cases) {
        Reply r = client().get(std::string("/app/kelo/usersingle.php?sn=") + c.sn + "&res=" + c.res + "&lv=" + c.lv +
                               "&mc=" + c.mc + "&key=" + a.key + "&enc=00000000000000000000000000000000");
        std::string what = std::string(c.sn) + "/" + c.res + "/" + c.lv + "/" + c.mc;
        EXPECT_EQ(r.status, 200) << what << ": a range refusal, not a signature refusal";
        EXPECT_EQ(r.code, 4) << what;
    }
    EXPECT_EQ(client().userInfo(a).number(kCoins), 3000);
}

// Repeats the whole suite on every storage backend, since serials, balances and used signatures
// all depend on what the database keeps.
INSTANTIATE_TEST_SUITE_P(Backends, MatchReportTest, storetest::kBackends, storetest::backendName);

}  // namespace
}  // namespace webtest
