// Every signed request is refused when its signature does not match what was sent.
#include "WebServiceHarness.h"

#include <functional>

namespace webtest {
namespace {

using SignatureTest = StoreTest;

// Changes one hexadecimal digit.
std::string tampered(std::string sig) {
    sig[7] = sig[7] == '0' ? '1' : '0';
    return sig;
}

TEST_P(SignatureTest, TamperedSignaturesAndValuesAreRefusedAndChangeNothing) {
    Account a = registerAccount("victim");
    const std::string k = a.key;
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"newuser, one digit changed", "/app/kelo/newuser.php?nick=thief&key=" + tampered(signature("newuser", "thief"))},
        {"newuser, signed for another name", "/app/kelo/newuser.php?nick=thief&key=" + signature("newuser", "other")},
        {"newuser, upper-case digits", "/app/kelo/newuser.php?nick=thief&key=" + [] {
             std::string s = signature("newuser", "thief");
             for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return s;
         }()},
        {"newuser, another endpoint's texts", "/app/kelo/newuser.php?nick=thief&key=" + signature("useregg", "thief")},
        {"userup, one digit changed",
         "/app/kelo/userup.php?type=1&lv=0&key=" + k + "&enc=" + tampered(signature("userup", "10" + k))},
        {"userup, item changed after signing",
         "/app/kelo/userup.php?type=2&lv=0&key=" + k + "&enc=" + signature("userup", "10" + k)},
        {"usersingle, chain raised after signing",
         "/app/kelo/usersingle.php?sn=1&res=1&lv=12&mc=36&key=" + k + "&enc=" + signature("usersingle", "11120" + k)},
        {"usersingle, empty signature", "/app/kelo/usersingle.php?sn=1&res=1&lv=1&mc=0&key=" + k + "&enc="},
        {"useregg, one digit changed", "/app/kelo/useregg.php?key=" + k + "&enc=" + tampered(signature("useregg", k))},
        {"useregg, signed without the texts", "/app/kelo/useregg.php?key=" + k + "&enc=" + md5(k)},
    };
    for (const Case& c : cases) {
        Reply r = client().get(c.path);
        EXPECT_EQ(r.status, 403) << c.what;
        EXPECT_EQ(r.code, 4) << c.what;
        EXPECT_EQ(r.fields.size(), 1u) << c.what;
    }
    Reply info = client().userInfo(a);
    EXPECT_EQ(info.number(kCoins), 3000);
    EXPECT_EQ(info.number(kCloud), 0);
    EXPECT_EQ(info.number(kBubble), 0);
    EXPECT_EQ(info.number(kSerial), 1);
    EXPECT_EQ(client().newUser("thief").code, 5) << "no account was made for the forged registration";
    EXPECT_EQ(client().gift(a).code, 5) << "the forged gift requests did not use up the gift";
}

TEST_P(SignatureTest, NicknameSignatureCoversTheBytesAsTypedNotTheirEncoding) {
    std::string nick = "\xed\x95\x9c\xea\xb8\x80";
    std::string encoded = percentEncode(nick);
    Reply wrong = client().get("/app/kelo/newuser.php?nick=" + encoded + "&key=" + signature("newuser", encoded));
    EXPECT_EQ(wrong.status, 403);
    Reply right = client().get("/app/kelo/newuser.php?nick=" + encoded + "&key=" + signature("newuser", nick));
    EXPECT_EQ(right.code, 5);
    EXPECT_EQ(right.at(kNickname), nick);
}

TEST_P(SignatureTest, LogNeverHoldsKeysSignaturesOrQueries) {
    Account a = registerAccount("quiet");
    client().upgrade(a, 1, 0);
    client().report(a, 1, 1, 1, 0);
    client().gift(a);
    client().userInfo(a);
    std::string giftSig = signature("useregg", a.key);
    client().get("/app/kelo/useregg.php?key=" + a.key + "&enc=" + tampered(giftSig));
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 6u) << "one line per request, the registration included";
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(a.key), std::string::npos) << line;
        EXPECT_EQ(line.find(giftSig), std::string::npos) << line;
        EXPECT_EQ(line.find(tampered(giftSig)), std::string::npos) << line;
        EXPECT_EQ(line.find('?'), std::string::npos) << line;
        EXPECT_EQ(line.find("enc="), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SignatureTest, storetest::kBackends, storetest::backendName);

}  // namespace
}  // namespace webtest
