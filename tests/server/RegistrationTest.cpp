// Registration and the profile check at the title: codes 5, 4 and 6 and the profile the game reads.
#include "WebServiceHarness.h"

namespace webtest {
namespace {

using RegistrationTest = StoreTest;

TEST_P(RegistrationTest, NewAccountGetsTheStartingProfileAndTheGameServers) {
    Reply r = client().newUser("Kelo");
    ASSERT_EQ(r.status, 200);
    ASSERT_EQ(r.code, 5);
    ASSERT_EQ(r.fields.size(), 22u) << "the game reads fields 1 to 21";
    EXPECT_FALSE(r.at(kIndex).empty());
    EXPECT_EQ(r.at(kKey).size(), 32u);
    EXPECT_EQ(r.at(kNickname), "Kelo");
    EXPECT_EQ(r.at(kRate), "1000.0");
    for (int f = kRecord1; f < kRecord1 + 4; ++f) EXPECT_EQ(r.at(f), "0") << "field " << f;
    EXPECT_EQ(r.at(kLevel), "1");
    EXPECT_EQ(r.at(kExp), "0");
    EXPECT_EQ(r.at(kCoins), "3000");
    EXPECT_EQ(r.at(kWinStreak), "0");
    EXPECT_EQ(r.at(kRecord5), "0");
    EXPECT_EQ(r.at(kCloud), "0");
    EXPECT_EQ(r.at(kBubble), "0");
    EXPECT_EQ(r.at(kMagnet), "0");
    EXPECT_EQ(r.at(kHostA), "127.0.0.1");
    EXPECT_EQ(r.at(kPortA), "9001");
    EXPECT_EQ(r.at(kHostB), "localhost");
    EXPECT_EQ(r.at(kPortB), "9002");
    EXPECT_EQ(r.at(kSerial), "1");
    EXPECT_EQ(r.body.back(), '\x03');
    EXPECT_EQ(r.body.find('\x03'), r.body.size() - 1) << "0x03 only at the end";
}

TEST_P(RegistrationTest, EachAccountHasItsOwnIndexAndKey) {
    Reply a = client().newUser("first");
    Reply b = client().newUser("second");
    ASSERT_EQ(a.code, 5);
    ASSERT_EQ(b.code, 5);
    EXPECT_NE(a.at(kIndex), b.at(kIndex));
    EXPECT_NE(a.at(kKey), b.at(kKey));
}

TEST_P(RegistrationTest, UserInfoReturnsTheSameProfileForTheStoredIndexAndKey) {
    Reply created = client().newUser("Mina");
    ASSERT_EQ(created.code, 5);
    Reply info = client().userInfo({created.at(kIndex), created.at(kKey)});
    ASSERT_EQ(info.code, 5);
    EXPECT_EQ(info.fields, created.fields);
}

TEST_P(RegistrationTest, UserInfoRefusesAnUnknownOrMismatchedAccountWithCode4) {
    Account mina = registerAccount("Mina");
    Account other = registerAccount("Other");
    const std::pair<const char*, Account> cases[] = {
        {"unknown key", {mina.index, std::string(32, '0')}},
        {"another account's key", {mina.index, other.key}},
        {"empty key", {mina.index, ""}},
        {"index of nobody", {"999", mina.key}},
    };
    for (const auto& [what, account] : cases) {
        Reply r = client().userInfo(account);
        EXPECT_EQ(r.status, 200) << what;
        EXPECT_EQ(r.code, 4) << what;
        EXPECT_EQ(r.fields.size(), 1u) << what;
    }
    EXPECT_EQ(client().userInfo(mina).code, 5) << "a refused look-up changes nothing";
}

TEST_P(RegistrationTest, TakenNicknameIsCode4WhateverItsAsciiCase) {
    registerAccount("Kelo");
    for (const char* again : {"Kelo", "kelo", "KELO"}) {
        Reply r = client().newUser(again);
        EXPECT_EQ(r.code, 4) << again;
        EXPECT_EQ(r.fields.size(), 1u) << again;
    }
}

TEST_P(RegistrationTest, NicknameRulesDecideBetweenCode5AndCode6) {
    struct Case {
        std::string nick;
        int code;
        const char* why;
    };
    const Case cases[] = {
        {"ab", 5, "two plain letters"},
        {"a", 6, "one plain letter"},
        {"\xed\x95\x9c\xea\xb8\x80", 5, "two Korean syllables, 6 bytes"},
        {"\xed\x95\x9c", 6, "one Korean syllable, 3 bytes"},
        {"\xc3\xa9\xc3\xa9", 5, "two accented letters, 4 bytes"},
        {"\xc3\xa9z", 6, "a non-plain name of 3 bytes"},
        {"abcdefgh", 5, "eight characters"},
        {"abcdefghi", 6, "nine characters"},
        {"a+b", 5, "a plus sign, sent percent-encoded"},
        {"ab cd", 6, "a space"},
        {"ab&cd", 6, "an ampersand"},
        {std::string("ab\x02" "cd"), 6, "the field separator"},
        {std::string("ab\x03" "cd"), 6, "the end byte"},
        {"ab\ncd", 6, "a line break"},
        {"ab\x7f", 6, "DEL"},
        {"\xe3\x80\x80" "ab", 6, "an ideographic space"},
        {"ab\xe2\x80\x8b", 6, "a zero-width space"},
        {"ab\xff\xfe", 6, "bytes that are not UTF-8"},
        {"ab\xc0\xaf", 6, "an overlong encoding"},
        {"ab\xed\xa0\x80", 6, "a surrogate"},
        {"", 6, "empty"},
    };
    for (const Case& c : cases) {
        Reply r = client().newUser(c.nick);
        EXPECT_EQ(r.code, c.code) << c.why;
        if (c.code == 5) {
            EXPECT_EQ(r.at(kNickname), c.nick) << c.why << ": the name comes back as typed";
        }
    }
}

TEST_P(RegistrationTest, MalformedQueriesAreRefusedWithoutCreatingAnAccount) {
    std::string nick = "Kelo";
    std::string sig = signature("newuser", nick);
    const std::pair<const char*, std::string> cases[] = {
        {"no signature", "/app/kelo/newuser.php?nick=Kelo"},
        {"no nickname", "/app/kelo/newuser.php?key=" + sig},
        {"nickname twice", "/app/kelo/newuser.php?nick=Kelo&nick=Other&key=" + sig},
        {"index not a number", "/app/kelo/userinfo.php?id=x1&key=abc"},
    };
    for (const auto& [what, path] : cases) {
        Reply r = client().get(path);
        EXPECT_EQ(r.status, 400) << what;
        EXPECT_EQ(r.code, 4) << what;
    }
    EXPECT_EQ(client().newUser("Kelo").code, 5) << "the name was never taken";
}

TEST_P(RegistrationTest, UnknownPathsAreNotFound) {
    for (const char* path : {"/app/kelo/other.php", "/app/kelo/userinfo", "/userinfo.php", "/"}) {
        EXPECT_EQ(client().get(path).status, 404) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegistrationTest, storetest::kBackends, storetest::backendName);

}  // namespace
}  // namespace webtest
